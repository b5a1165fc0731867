/*
 * Each test asks engine::AppInfo anew, so a platform set during the run counts from the next call.
 */
#include "applib/Platform.h"

#include "engine/AppInfo.h"

namespace applib {

bool Platform::isIPhone() { return engine::AppInfo::platform() == engine::RunningPlatform::IPhonePlayer; }

bool Platform::isWeb() { return engine::AppInfo::platform() == engine::RunningPlatform::WebGLPlayer; }

bool Platform::isAndroid() { return engine::AppInfo::platform() == engine::RunningPlatform::Android; }

} // namespace applib
