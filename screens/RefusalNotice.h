#pragma once

#include "puzzle/MoveRefusal.h"

#include <bitset>

namespace screens {

// Which refusals the player has been told the reason of during one puzzle: each kind is
// told once, so a player who tries the same wrong move again sees the flash alone.
class RefusalNotice final {
public:
    // The tag of the text that says why, the first time this kind is refused since the last
    // reset (and it is then counted as told); null for a kind already told or one with no text.
    [[nodiscard]] const char* tell(puzzle::MoveRefusal why);
    // Counts the kind as not told, for a text that could not be shown.
    void untell(puzzle::MoveRefusal why);
    void reset() { m_told.reset(); }

    // The tag of each kind's text; null for None, and for NoLineLeft, which no press on
    // the screen reaches (five lines leave every slot empty).
    [[nodiscard]] static const char* tagOf(puzzle::MoveRefusal why);

private:
    std::bitset<8> m_told;
};

} // namespace screens
