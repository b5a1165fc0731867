#pragma once

namespace screens {

// Registers every scene and template of the game by name with the engine. The program
// calls it once at start, before the first scene opens.
void registerScenes();

} // namespace screens
