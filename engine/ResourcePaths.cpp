/*
 * Locates the resource folder and turns resource names into paths of existing files. The folder is
 * discovered once, on the first lookup without an override, and kept for the process; a non-empty
 * override wins over it at any time. Lookups by name are checked, joined and handed to the plain
 * lookup, which answers only for regular files.
 */
#include "engine/ResourcePaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace {

std::filesystem::path& overrideRoot() {
    static std::filesystem::path root;
    return root;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the search starts from the current directory.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::filesystem::path discover() {
    // An empty variable counts as unset; a set one is taken as it stands, whether or not the
    // folder exists.
    if (const char* env = std::getenv("TARGETSIX_RESOURCES"); env && *env)
        return env;
    const auto exe = executableDir();
    // An installed binary: <prefix>/bin/x finds <prefix>/share/targetsix, wherever the
    // prefix was moved (a .deb, a staged DESTDIR), before any build tree around it.
    std::error_code ec;
    // Requiring string.txt keeps an unrelated folder at that place from ending the search.
    if (auto installed = (exe / TARGETSIX_INSTALLED_RESOURCES).lexically_normal();
        std::filesystem::is_regular_file(installed / "string.txt", ec))
        return installed;
    // build/bin/x and build/bin/tests/x both reach the source tree through the marker
    // file that CMake writes into the build folder.
    for (auto dir = exe; !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (std::filesystem::exists(dir / "targetsix-resources-dir", ec)) {
            std::FILE* f = std::fopen((dir / "targetsix-resources-dir").c_str(), "r");
            if (f) {
                char buf[4096];
                const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
                std::fclose(f);
                std::string path(buf, n);
                // A line end left on the path would become part of the folder name, and no file
                // would be found under it.
                while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
                    path.pop_back();
                return path;
            }
        }
        if (std::filesystem::is_directory(dir / "share" / "targetsix", ec))
            return dir / "share" / "targetsix";
    }
    return exe / "resources";
}

bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // A NUL would cut the name short where the path reaches the system as a C string.
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

} // namespace

std::filesystem::path ResourcePaths::root() {
    if (!overrideRoot().empty())
        return overrideRoot();
    static const std::filesystem::path found = discover();
    return found;
}

void ResourcePaths::setRoot(std::filesystem::path root) { overrideRoot() = std::move(root); }

std::optional<std::filesystem::path> ResourcePaths::find(std::string_view relative) {
    const auto path = root() / relative;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec))
        return path;
    return std::nullopt;
}

std::optional<std::filesystem::path> ResourcePaths::findNamed(std::string_view folder, std::string_view name,
                                                              std::string_view extension) {
    if (!isPlainName(name))
        return std::nullopt;
    std::string relative(folder);
    if (!relative.empty())
        relative += '/';
    // "images", "a" and ".png" give "images/a.png"; an empty folder gives "a.png" without a
    // leading slash, which would make the path absolute and drop the root.
    relative.append(name).append(extension);
    return find(relative);
}

} // namespace engine
