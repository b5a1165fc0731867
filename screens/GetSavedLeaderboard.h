#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/ScoreEntry.h"

#include <optional>

namespace screens {

// Brings a mode's level back from its leaderboard (the score there is the highest level
// won, so the next level is one more), and drives the level picker of the level screen:
// an input field limited to the highest level reached, with a label telling the limit.
// Keys: "MAXLevel" + mode (the picker's limit, default 1) and "firstTime" + mode (1 until
// the restore has been done once for that mode).
//
// Nothing here loses progress: a limit only rises, the restore only raises a level, and
// a text that is not a level within the limit changes nothing. The operations without a
// mode work on the current one; a board's answer names the mode it was asked for, since
// the player may have picked another mode before it arrives.
class GetSavedLeaderboard final : public engine::Component {
public:
    static constexpr const char* kLevelLabel = "TextNumLevel";

    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Text> tMaxLevel;

    // Shows the limit in tMaxLevel and starts checking each change of the field's text.
    void onEnable() override;
    void onDisable() override;

    [[nodiscard]] static int getMAXLevel();
    [[nodiscard]] static int getMAXLevel(int mode);
    [[nodiscard]] static int getFirstTime();
    [[nodiscard]] static int getFirstTime(int mode);
    // The highest level the picker accepts: the highest level reached in the mode, that is
    // the stored level or "MAXLevel" + mode, whichever is higher. Never below the stored
    // level, which the results screen advances without touching "MAXLevel".
    [[nodiscard]] static int getLevelLimit();
    [[nodiscard]] static int getLevelLimit(int mode);

    // The level restore: the callback of the mode-leaderboard load. Every entry may raise
    // the limit; the first one of at least 1 may raise the level, once per mode.
    static void saveLevelNumbers(const OptionalScore& level);
    static void saveLevelNumbers(int mode, const OptionalScore& level);
    // Stores i (1 when below 2) within the level bound, then shows the stored level in
    // the level screen's "TextNumLevel" label when one is active and mode is current.
    static void saveLevelInt(int i);
    static void saveLevelInt(int mode, int i);

    // The typed number: itself when above 0, 1 for 0 or less, 0 for a text that is not a
    // number.
    [[nodiscard]] int getLevelInputText() const;
    // The typed level when it is one the picker accepts, 1 to getLevelLimit().
    [[nodiscard]] std::optional<int> typedLevel() const;
    // Plays the typed level; any other text only shows the limit again.
    void buttonClicksaveLevel();
    // Keeps the typed number at or below getLevelLimit().
    void ValueChangeCheck();

private:
    void showLimit();

    int m_listener = 0;
};

} // namespace screens
