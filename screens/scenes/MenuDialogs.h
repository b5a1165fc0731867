#pragma once

namespace screens::scenes {

// The menu's two dialogs, on a canvas of their own drawn above the menu and below toasts:
// the server notification "CanvasDialogs/DialogNotification" and the rate-us prompt
// "CanvasDialogs/DialogRateUs", each hidden under its "Body" until it opens. The
// notification's component is created with the scene, so it shows what an earlier start
// fetched and fetches the next; the prompt counts the launch when it starts.
void buildMenuDialogs();

} // namespace screens::scenes
