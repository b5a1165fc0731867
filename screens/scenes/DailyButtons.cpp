/*
 * Builds two round menu buttons through one helper, which returns the button so that the caller
 * can attach the click that opens its scene.
 */
#include "screens/scenes/DailyButtons.h"

#include "engine/GameObject.h"
#include "screens/DailyGame.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/UiKit.h"

namespace screens::scenes {
namespace {

const engine::Color kDailyColor = engine::Color::rgba8(0, 137, 123);

engine::ui::Button* round(const std::string& name, engine::GameObject* canvas, float x, std::string_view icon,
                          engine::Color c) {
    // The video row's height, at its centre line.
    engine::ui::Button* b = ui::pictureButton(name, canvas, {0.5f, 0.5f}, x, -845, 150, "buttonRound");
    b->colors = engine::ui::ColorBlock::shadesOf(c);
    ui::addPicture(ui::place("Icon", b->gameObject(), {0.5f, 0.5f}, 0, 0, 86, 86), icon);
    return b;
}

} // namespace

void buildDailyAndStatsButtons(engine::GameObject* canvas) {
    // At 150 wide, a centre 455 from the middle puts the inner edge at 380, which is 20 clear of
    // the 720-wide video button, whose edge is at 360.
    round("ButtonDaily", canvas, -455, "iconCalendar", kDailyColor)->onClick.addListener([] {
        DailyGame::last.reset(); // the screen opens on today
        SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::dailyScene);
    });
    round("ButtonStats", canvas, 455, "iconStats", ui::palette::ink)->onClick.addListener([] {
        SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::statsScene);
    });
}

} // namespace screens::scenes
