#pragma once

namespace engine {
class GameObject;
}

namespace screens::scenes {

// The menu's language and speech corner: the flag of the current language, which opens
// the language dialog, and the speech switch beside it, at the canvas's top left.
void buildLanguageAndSpeechButtons(engine::GameObject* canvas);

// The language dialog as a root canvas of its own over the menu: "DialogChangeLanguage",
// whose child "Body" (hidden until the flag or the drop-down menu's button is pressed)
// holds the shade, the card with the title, the ten language buttons in
// "ImageBackground/GridLayout" and the close button, in the dialogs' frame. The back key
// closes it before it reaches the menu.
void buildLanguageDialog();

} // namespace screens::scenes
