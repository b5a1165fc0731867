/*
 * Supplies the singleton template's non-template helpers: a readable type name and the duplicate
 * report.
 */
#include "applib/Singleton.h"

#include "core/Logs.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace applib::detail {

std::string plainTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Keeps what follows the last "::", so "applib::Jukebox" becomes "Jukebox".
    if (auto pos = name.rfind("::"); pos != std::string::npos)
        name.erase(0, pos + 2);
    return name;
}

void reportDuplicateSingletons(const std::string& typeName) {
    core::Logs::write(core::LogLevel::Error,
                      "You have more than one " + typeName + " in the scene. You only need 1, it's a singleton!");
}

} // namespace applib::detail
