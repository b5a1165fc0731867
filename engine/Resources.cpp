/*
 * Reads whole text files by resource name; a file that is absent, too large or cannot be opened
 * gives no text.
 */
#include "engine/Resources.h"

#include <cstdio>
#include <system_error>

#include "engine/ResourcePaths.h"

namespace engine {
namespace {

std::optional<std::filesystem::path> textPath(std::string_view name) {
    return ResourcePaths::findNamed("", name, ".txt");
}

} // namespace

std::optional<std::string> Resources::findText(std::string_view name) {
    const auto path = textPath(name);
    if (!path)
        return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    // Checked before the buffer is allocated, which takes the file's full size.
    if (ec || size > kMaxTextBytes)
        return std::nullopt;
    std::FILE* f = std::fopen(path->c_str(), "rbe");
    if (!f)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), f);
    std::fclose(f);
    // The file may have shrunk since it was measured; keep only the bytes read.
    text.resize(got);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.erase(0, 3);
    return text;
}

std::string Resources::loadText(std::string_view name) { return findText(name).value_or(std::string()); }

// Looks only for the file, so one above kMaxTextBytes is true here yet empty in findText.
bool Resources::hasText(std::string_view name) { return textPath(name).has_value(); }

} // namespace engine
