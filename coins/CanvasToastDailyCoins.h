#pragma once

namespace engine {
class GameObject;
}

namespace coins {

// The daily gift's toast template: a canvas above every screen whose root, tagged "Toast"
// like the general toast, holds the panel "Toast" with the label "TextToast" and the coin
// pack "CoinsPack" carrying a CoinsEffect. Like every toast it catches no pointer.
//
//   CanvasToastDailyCoins            tag "Toast", Canvas
//     Toast                          the panel, on the screen's toast slot (ToastPlacement)
//       TextToast                    the message
//       CoinsPack                    CoinsEffect
//         paquetCoin                 the pack picture, hidden when the last coin has left
//           TextCoinDown             "+10" .. "+1", then empty
//         coinsNewCoins              release point, beside the pack so coins outlive it
class CanvasToastDailyCoins final {
public:
    static constexpr const char* kTemplate = "CanvasToastDailyCoins";
    static constexpr int kSortingOrder = 1000;

    static void registerTemplate(); // does nothing when registered already
    static engine::GameObject* build(engine::GameObject* parent);
};

} // namespace coins
