#pragma once

#include <string_view>

// The native share plug-in's entry point on Apple platforms: opens the system share sheet
// with the message. Ours hands it to the platform layer's launcher.
extern "C" void _TAG_ShareSimpleText(const char* message);

namespace applib {

class GeneralSharingiOSBridge final {
public:
    // Only after the Apple-platform test: the entry point exists only there.
    static void ShareSimpleText(std::string_view message);
};

} // namespace applib
