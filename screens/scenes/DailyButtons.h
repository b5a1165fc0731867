#pragma once

namespace engine {
class GameObject;
}

namespace screens::scenes {

// The menu's way to the daily puzzle and to the statistics: two round buttons of their own
// beside the video row, clear of the mode buttons.
void buildDailyAndStatsButtons(engine::GameObject* canvas);

} // namespace screens::scenes
