#pragma once

#include <filesystem>
#include <functional>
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

    // Runs then on the main thread once everything written to the data folder so far
    // survives the end of the process: at once here, where the SQLite stores and the files
    // written whole were synced when they were written; in the browser once the page's
    // store (IndexedDB) holds the folder as it is now. A file written outside the SQLite
    // stores (which report their own commits) is handed on to the page by this call.
    static void whenLasting(std::function<void()> then);
    // Who makes writes last beyond the sync (the browser build's page); none by default.
    // It is handed each then and must run it once what came before holds.
    using Keeper = std::function<void(std::function<void()> then)>;
    static void setKeeper(Keeper keeper);
};

} // namespace engine
