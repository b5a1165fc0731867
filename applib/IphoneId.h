#pragma once

#include <string>
#include <string_view>

namespace applib {

// On Apple platforms the store knows an app by a number, not by its identifier.
class IphoneId final {
public:
    static std::string gameIdStatic; // AppConfig::appleStoreId unless changed

    // The store number when running on Apple and pakage is this app's identifier; any
    // other identifier, or any other platform, gives pakage back.
    [[nodiscard]] static std::string getIphoneId(std::string_view pakage);
};

} // namespace applib
