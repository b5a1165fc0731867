#pragma once

#include <string_view>

// What the game tells the page around it in the web build (web/page.js): the lines it says
// for a screen reader, the language on screen, a field being edited (for the phone's
// keyboard), a win (for lasting storage); and what the page tells it: the player's wish for
// less motion. On the desktop the calls do nothing; the motion wish comes from the
// environment there as well, so both builds read it the same way.
namespace engine::page {

// A line the game says (the speech feature's lines), for the page's live region; spoken
// or not, so a screen reader hears the game with the game's own speech off.
void announce(std::string_view line);
// The language of the texts on screen, a code such as "ca" or "ru".
void setLanguage(std::string_view code);
// A text field took the focus (numeric: the phone's digit keyboard) or gave it up.
void beginEdit(bool numeric);
void endEdit();
// A win: from the first one on, the page asks the browser to keep its storage for good.
void won();
// True when TARGETSIX_REDUCED_MOTION is "1" (the page sets it from prefers-reduced-motion):
// slides and flights then end where they would, at once.
[[nodiscard]] bool reducedMotion();

} // namespace engine::page
