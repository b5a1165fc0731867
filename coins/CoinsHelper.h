#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace coins {

// Coins of one grant that are stored already but not shown yet, because they are still
// flying to the counter. Shared by the screen that granted them and by its flying coins.
struct HeldCoins {
    int coins = 0;
};
using CoinsHold = std::shared_ptr<HeldCoins>;

// The player's coin balance ("game_coins" in the preference store) and the one shared
// coin label that every change refreshes. Each screen showing the count carries a
// CoinsHelper; the one woken last owns the shared label, which may outlive its scene and
// is then skipped. Main thread only.
//
// A grant is stored in full when it is granted. The coin animation only shows it: the
// label reads the balance less the coins still held for a flight, each coin that lands
// shows one more, and the granting screen releases the rest when it is hidden or
// destroyed. Holds live in memory only, so a crash can lose a flight, never a coin.
class CoinsHelper final : public engine::Component {
public:
    static constexpr float kToastSeconds = 1.5f;

    engine::Ref<engine::ui::Text> TextCoins; // set where the scene places it

    void awake() override; // registers the shared label and shows the count

    [[nodiscard]] static int getCoins();
    [[nodiscard]] static std::string getCoinsString();
    static void saveCoins(int coins); // the label is left alone
    // Amounts of 0 or less change nothing. The balance is read and written in one
    // transaction and stops at the 32-bit limits instead of wrapping.
    static void upCoins(int coins);
    // A toast "+ <coins>" for 1.5 s, timed by mb, then upCoins(coins).
    static void upCoins(engine::Component* mb, int coins);
    // No check of its own: callers ask haveCoins first (in the same transaction, so the
    // balance cannot change between the two), or the balance goes below 0.
    static void downCoins(int coins);
    static void downCoins(engine::Component* mb, int coins);
    [[nodiscard]] static bool haveCoins(int coins);
    static void updateCoins();

    // Hides coins just stored from the label until they land; 0 or less gives an empty
    // hold. Only the label changes: nothing is stored.
    [[nodiscard]] static CoinsHold holdCoins(int coins);
    // A flying coin of hold has landed: the label shows one coin more. With nothing left
    // in the hold (or no hold) the label is only refreshed.
    static void showCoin(const CoinsHold& hold);
    // The completion rule of a screen whose coins fly: whatever hold still hides shows at
    // once. Called each time that screen is hidden or destroyed; a second call does nothing.
    static void releaseCoins(const CoinsHold& hold);
    // Coins of every open hold; never below 0.
    [[nodiscard]] static int coinsInFlight() { return coinsHeld; }
    // What the label shows: the balance less the coins in flight.
    [[nodiscard]] static int getShownCoins();
    // Tests only: every hold forgotten, as in a fresh process.
    static void forgetHeldCoinsForTests() { coinsHeld = 0; }

    [[nodiscard]] static engine::ui::Text* sharedLabel() { return textCoinsStatic.get(); }

private:
    static inline engine::Ref<engine::ui::Text> textCoinsStatic; // may outlive its scene
    static inline int coinsHeld = 0; // sum of every open hold
    static constexpr const char* gameCoins = "game_coins";
};

} // namespace coins
