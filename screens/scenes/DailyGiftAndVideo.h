#pragma once

namespace engine {
class GameObject;
}

namespace screens::scenes {

// The menu's coin sources: the daily gift, whose coins fly into the coin pill
// "PanelCoins/TextCoins" (build the pill first), and the rewarded-video button
// "ButtonVideo" in the lower right corner.
void buildDailyGiftAndVideo(engine::GameObject* canvas);

} // namespace screens::scenes
