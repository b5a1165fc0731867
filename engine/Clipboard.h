#pragma once

#include <string>

namespace engine {

// The desktop clipboard through SDL while a video subsystem runs; the none backend keeps
// the text in memory so tests can read back what was copied.
class Clipboard final {
public:
    static void setText(const std::string& utf8);
    [[nodiscard]] static std::string text();
};

} // namespace engine
