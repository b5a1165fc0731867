#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Text resources by name: "1".."4" (level lists) and "string" (the translation table) are
// resources/<name>.txt under ResourcePaths::root(). A name is one plain file name; anything
// that could reach outside the folder ("../x", "a/b", an empty name) is no resource.
class Resources final {
public:
    // Larger files are refused rather than read into memory.
    static constexpr std::size_t kMaxTextBytes = 16 * 1024 * 1024;

    // The file's text with a leading UTF-8 byte-order mark removed; line ends are kept.
    // Empty when there is no such resource.
    static std::optional<std::string> findText(std::string_view name);
    // findText, with a missing resource read as an empty text.
    static std::string loadText(std::string_view name);
    static bool hasText(std::string_view name);
};

} // namespace engine
