#pragma once

#include <filesystem>

namespace engine {

// The folder that holds everything the game writes: the preference store, the game
// services' store, the log file. $XDG_DATA_HOME/targetsix, by default
// ~/.local/share/targetsix; --data-dir moves it (tests always do).
class DataDir final {
public:
    static std::filesystem::path get(); // created on first use
    static void set(std::filesystem::path dir);
};

} // namespace engine
