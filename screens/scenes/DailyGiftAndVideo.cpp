#include "screens/scenes/DailyGiftAndVideo.h"

#include "applib/AppParams.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "coins/DailyCoinsManager.h"
#include "coins/RewardedAdsButton.h"
#include "core/TextReplace.h"
#include "engine/GameObject.h"
#include "screens/scenes/UiKit.h"

#include <string>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

const Color kVideoColor = Color::rgba8(67, 160, 71);

std::string withAmount(const char* tag, int amount) {
    return core::replaceAll(applib::Idioma::getText(tag), "{n}", std::to_string(amount));
}

void buildVideoButton(GameObject* canvas) {
    // The bottom row of the menu, under the game-services row.
    constexpr float w = 720, h = 160;
    GameObject* o = ui::place("ButtonVideo", canvas, {0.5f, 0.5f}, 0, -845, w, h);
    ui::addPanel(o, Color::white(), 50);
    auto* button = o->addComponent<engine::ui::Button>();
    button->colors = ui::shadesOf(kVideoColor);

    GameObject* icon = ui::place("ImageVideo", o, {0, 0.5f}, 85, 0, 100, 100);
    ui::addPicture(icon, "iconVideo");
    GameObject* title = ui::place("Text", o, {0, 0.5f}, 160 + 270, 28, 540, 80);
    auto* t = ui::addText(title, applib::Idioma::getText(applib::tags::watchVideo), 44, Color::white(), true);
    t->hAlign = engine::ui::HAlign::Left;
    GameObject* reward = ui::place("TextReward", o, {0, 0.5f}, 160 + 270, -42, 540, 56);
    auto* r = ui::addText(reward, withAmount(applib::tags::videoReward, applib::AppParams::rewardedCoins), 38,
                          Color{1, 1, 1, 0.9f});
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
