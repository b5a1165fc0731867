#include "screens/scenes/DailyGiftAndVideo.h"

#include "applib/AppParams.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "coins/DailyCoinsManager.h"
#include "coins/RewardedAdsButton.h"
#include "engine/GameObject.h"
#include "screens/scenes/UiKit.h"

#include <string>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

const Color kVideoColor = Color::rgba8(67, 160, 71);

void buildVideoButton(GameObject* canvas) {
    // The bottom row of the menu, under the game-services row.
    constexpr float w = 720, h = 160;
    GameObject* o = ui::place("ButtonVideo", canvas, {0.5f, 0.5f}, 0, -845, w, h);
    ui::addPanel(o, Color::white(), 50);
    auto* button = o->addComponent<engine::ui::Button>();
    button->colors = engine::ui::ColorBlock::shadesOf(kVideoColor);

    GameObject* icon = ui::place("ImageVideo", o, {0, 0.5f}, 85, 0, 100, 100);
    ui::addPicture(icon, "iconVideo");
    GameObject* title = ui::place("Text", o, {0, 0.5f}, 160 + 270, 28, 540, 80);
    auto* t = ui::fitWidth(ui::addText(title, "", 44, Color::white(), true));
    t->hAlign = engine::ui::HAlign::Left;
    title->addComponent<applib::TextScript>()->tagName = applib::tags::watchVideo;
    // The reward as a coin and its amount: no words, so nothing to refresh on a language change.
    ui::addPicture(ui::place("ImageCoin", o, {0, 0.5f}, 160 + 24, -42, 48, 48), "coin");
    GameObject* reward = ui::place("TextReward", o, {0, 0.5f}, 160 + 60 + 250, -42, 500, 56);
    auto* r =
        ui::addText(reward, "+" + std::to_string(applib::AppParams::rewardedCoins), 40, Color{1, 1, 1, 0.95f}, true);
    r->hAlign = engine::ui::HAlign::Left;

    // Added last: it finds the button on its object and switches it off at once.
    o->addComponent<coins::RewardedAdsButton>();
}

} // namespace

void buildDailyGiftAndVideo(GameObject* canvas) {
    GameObject* daily = GameObject::create("DailyCoins", canvas);
    auto* manager = daily->addComponent<coins::DailyCoinsManager>();
    manager->coinsUpMeter = canvas->findChild("PanelCoins/TextCoins");
    buildVideoButton(canvas);
}

} // namespace screens::scenes
