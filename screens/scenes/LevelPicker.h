#pragma once

#include <functional>

namespace engine {
class GameObject;
}

namespace screens {
class GetSavedLeaderboard;
}

namespace screens::scenes {

// The level picker of the level screen, placed under parent: "LevelPicker" holding the
// limit label "TextMaxLevel", the field "InputLevel" (label "Text", placeholder
// "Placeholder") and the play button "ButtonGo". At most six characters. The button stores
// the typed level, then calls play when that was a level the picker accepts.
screens::GetSavedLeaderboard* buildLevelPicker(engine::GameObject* parent, std::function<void()> play = {});

} // namespace screens::scenes
