/*
 * Swaps this app's own identifier for its store number on iPhone and hands back other identifiers
 * unchanged.
 */
#include "applib/IphoneId.h"

#include "applib/AppConfig.h"
#include "applib/Platform.h"
#include "engine/AppInfo.h"

namespace applib {

std::string IphoneId::gameIdStatic = AppConfig::appleStoreId;

std::string IphoneId::getIphoneId(std::string_view pakage) {
    if (Platform::isIPhone() && pakage == engine::AppInfo::identifier())
        return gameIdStatic;
    return std::string(pakage);
}

} // namespace applib
