/*
 * Passes a share message through a C entry point to the platform's launcher.
 */
#include "applib/GeneralSharingiOSBridge.h"

#include "platform/os/Launcher.h"

#include <string>

extern "C" void _TAG_ShareSimpleText(const char* message) {
    platform::os::Launcher::current().shareText(message ? message : "");
}

namespace applib {

void GeneralSharingiOSBridge::ShareSimpleText(std::string_view message) {
    // A view need not end in a null character, so it is copied.
    const std::string text(message);
    _TAG_ShareSimpleText(text.c_str());
}

} // namespace applib
