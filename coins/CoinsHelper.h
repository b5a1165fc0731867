#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

#include <string>

namespace coins {

// The player's coin balance ("game_coins" in the preference store) and the one shared
// coin label that every change refreshes. Each screen showing the count carries a
// CoinsHelper; the one woken last owns the shared label, which may outlive its scene and
// is then skipped. Main thread only.
class CoinsHelper final : public engine::Component {
public:
    static constexpr float kToastSeconds = 1.5f;

    engine::Ref<engine::ui::Text> TextCoins;     // set where the scene places it

    void awake() override;                       // registers the shared label and shows the count

    [[nodiscard]] static int getCoins();
    [[nodiscard]] static std::string getCoinsString();
    static void saveCoins(int coins);            // the label is left alone
    static void upCoins(int coins);              // amounts of 0 or less change nothing
    // A toast "+ <coins>" for 1.5 s, timed by mb, then upCoins(coins).
    static void upCoins(engine::Component* mb, int coins);
    // No check of its own: callers ask haveCoins first, or the balance goes below 0.
    static void downCoins(int coins);
    static void downCoins(engine::Component* mb, int coins);
    [[nodiscard]] static bool haveCoins(int coins);
    static void updateCoins();

    // The completion rule of coins promised through the coin animation: a screen that
    // promised a balance of finishCoins calls this each time it is hidden or destroyed, so
    // coins still in flight are paid at once. Nothing when the balance is there already.
    static void completeCoins(int finishCoins);

    [[nodiscard]] static engine::ui::Text* sharedLabel() { return textCoinsStatic.get(); }

private:
    static inline engine::Ref<engine::ui::Text> textCoinsStatic;   // may outlive its scene
    static constexpr const char* gameCoins = "game_coins";
};

} // namespace coins
