#pragma once

namespace applib {

// Which phone platform the game runs as. On the desktop both are false unless a test
// poses as a phone through engine::AppInfo::setPlatform.
class Platform final {
public:
    // The iPhone player; the maker's Mac builds count as Apple too, and we have none.
    [[nodiscard]] static bool isIPhone();
    [[nodiscard]] static bool isAndroid();
    // The browser build, a phone's or a desktop's.
    [[nodiscard]] static bool isWeb();
};

} // namespace applib
