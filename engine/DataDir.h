#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// The folders the game writes into, by the XDG base-directory rules:
// - the data folder holds what the player keeps (the preference store, the game services'
//   store, the lock): $XDG_DATA_HOME/targetsix, by default ~/.local/share/targetsix;
// - the state folder holds what only explains a run (the log): $XDG_STATE_HOME/targetsix,
//   by default ~/.local/state/targetsix.
// A variable that is unset, empty or not an absolute path is ignored, as the rules say.
// --data-dir moves both into one folder (tests always do).
class DataDir final {
public:
    static std::filesystem::path get(); // created on first use
    static void set(std::filesystem::path dir); // also the state folder from then on
    static std::filesystem::path state(); // created on first use

    // "<$variable>/targetsix" when the variable holds an absolute path, else
    // "$HOME/<homeFallback>/targetsix"; without a usable HOME, "targetsix-data" in the
    // working folder.
    [[nodiscard]] static std::filesystem::path xdgFolder(const char* variable, std::string_view homeFallback);
};

} // namespace engine
