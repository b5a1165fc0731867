#include "engine/DataDir.h"

#include <cstdlib>
#include <system_error>

namespace engine {
namespace {

std::filesystem::path& chosen() {
    static std::filesystem::path dir;
    return dir;
}

std::filesystem::path defaultDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "targetsix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "targetsix";
    return std::filesystem::current_path() / "targetsix-data";
}

} // namespace

std::filesystem::path DataDir::get() {
    if (chosen().empty())
        chosen() = defaultDir();
    std::error_code ec;
    std::filesystem::create_directories(chosen(), ec);
    return chosen();
}

void DataDir::set(std::filesystem::path dir) { chosen() = std::move(dir); }

} // namespace engine
