#pragma once

#include "engine/Math.h"

namespace engine {
class GameObject;
}

namespace screens {
class BackButton;
}
namespace screens::ui {
class LandscapeLayout;
}

// One registration function per scene (and the templates it owns), each in its own file.
namespace screens::scenes {

void registerMainScene();
void registerNumbersGameScene();
void registerFinishNumbersGameScene();
void registerDailyScene();
void registerStatsScene();

// What a screen reached from the menu starts from: its canvas on the screen's colour, the
// camera fitted (landscape from about 4:3 wider), its landscape layout, navigation, the
// notice of progress that cannot be kept, and the back key (to the menu unless told).
struct NavigableScreen {
    engine::GameObject* canvas = nullptr;
    ui::LandscapeLayout* wide = nullptr;
    BackButton* back = nullptr;
};
NavigableScreen navigableScreen(engine::Color background);

} // namespace screens::scenes
