/*
 * Works out the data and state folders on demand and keeps each in a function-local static, where
 * an empty path means not chosen yet. Setting a folder fills both, so the environment is read only
 * for one still empty when asked for. Work that must wait for lasting writes goes to the keeper if
 * there is one, else runs on the spot.
 */
#include "engine/DataDir.h"

#include <cstdlib>
#include <system_error>
#include <utility>

namespace engine {
namespace {

std::filesystem::path& chosen() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path& chosenState() {
    static std::filesystem::path dir;
    return dir;
}

DataDir::Keeper& keeper() {
    static DataDir::Keeper k;
    return k;
}

bool absolute(const char* value) { return value && *value && std::filesystem::path(value).is_absolute(); }

// Runs on each get() and state(), so a folder deleted meanwhile is made again. A failure does not
// throw; the path is returned either way.
std::filesystem::path created(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace

std::filesystem::path DataDir::xdgFolder(const char* variable, std::string_view homeFallback) {
    // With XDG_DATA_HOME=data, a relative path, and HOME=/home/u, get() yields
    // /home/u/.local/share/targetsix.
    if (const char* xdg = std::getenv(variable); absolute(xdg))
        return std::filesystem::path(xdg) / "targetsix";
    if (const char* home = std::getenv("HOME"); absolute(home))
        return std::filesystem::path(home) / homeFallback / "targetsix";
    return std::filesystem::current_path() / "targetsix-data";
}

std::filesystem::path DataDir::get() {
    if (chosen().empty())
        chosen() = xdgFolder("XDG_DATA_HOME", ".local/share");
    return created(chosen());
}

void DataDir::set(std::filesystem::path dir) {
    // Copied before the next line moves dir away.
    chosenState() = dir;
    chosen() = std::move(dir);
}

std::filesystem::path DataDir::state() {
    if (chosenState().empty()) // set() was not called: the state folder of its own
        chosenState() = xdgFolder("XDG_STATE_HOME", ".local/state");
    return created(chosenState());
}

void DataDir::whenLasting(std::function<void()> then) {
    if (keeper()) {
        keeper()(std::move(then));
        return;
    }
    if (then)
        then();
}

void DataDir::setKeeper(Keeper k) { keeper() = std::move(k); }

} // namespace engine
