#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/ScoreEntry.h"

namespace screens {

// Brings a mode's level back from its leaderboard (the score there is the highest level
// won, so the next level is one more), and drives the level picker of the level screen:
// an input field limited to the highest level reached, with a label telling the limit.
// Keys: "MAXLevel" + mode (the picker's limit, default 1) and "firstTime" + mode (1 until
// the restore has been done once for that mode).
class GetSavedLeaderboard final : public engine::Component {
public:
    static constexpr const char* kLevelLabel = "TextNumLevel";

    engine::Ref<engine::ui::InputField> inputField;
    engine::Ref<engine::ui::Text> tMaxLevel;

    // Shows the limit in tMaxLevel and starts checking each change of the field's text.
    void onEnable() override;
    void onDisable() override;

    [[nodiscard]] static int getMAXLevel();
    [[nodiscard]] static int getFirstTime();
    // The level restore: the callback of the mode-leaderboard load. Every entry sets the
    // limit; the first one of at least 1 also sets the level, once per mode.
    static void saveLevelNumbers(const OptionalScore& level);
    // Stores i (1 when below 2) within the level bound, then shows the stored level in
    // the level screen's "TextNumLevel" label when one is active.
    static void saveLevelInt(int i);

    // The typed number: itself when above 0, 1 for 0 or less, 0 for a text that is not a
    // number.
    [[nodiscard]] int getLevelInputText() const;
    void buttonClicksaveLevel();
    // Keeps the typed number at or below getMAXLevel().
    void ValueChangeCheck();

private:
    int m_listener = 0;
};

} // namespace screens
