#include "engine/Guard.h"

#include "core/Logs.h"

#include <exception>

namespace engine {

void detail::logCaughtException(const std::string& context) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            core::Logs::write(core::LogLevel::Exception, context + ": " + e.what());
        } catch (...) {
            core::Logs::write(core::LogLevel::Exception, context + ": an exception of unknown type");
        }
    } catch (...) {
        // The log itself failed (out of memory); there is nowhere left to report to.
    }
}

} // namespace engine
