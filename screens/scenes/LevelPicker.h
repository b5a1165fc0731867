#pragma once

namespace engine {
class GameObject;
}

namespace screens {
class GetSavedLeaderboard;
}

namespace screens::scenes {

// The level picker of the level screen, placed under parent: "LevelPicker" holding the
// limit label "TextMaxLevel", the field "InputLevel" (label "Text", placeholder
// "Placeholder") and the confirm button "ButtonGo". At most six characters.
screens::GetSavedLeaderboard* buildLevelPicker(engine::GameObject* parent);

} // namespace screens::scenes
