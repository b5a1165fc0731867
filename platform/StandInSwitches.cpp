/*
 * Maps text names to the static setters that make the ad network and the game services fail,
 * through one constant table read by both the lookup and the listing. Switches are only turned on
 * here; each service's own reset() turns them off again.
 */
#include "platform/StandInSwitches.h"

#include "platform/ads/AdNetwork.h"
#include "platform/gameservices/GameServices.h"

#include <array>
#include <iterator>

namespace platform {
namespace {

struct Switch {
    std::string_view name;
    void (*turnOn)();
};

// The size must match the rows: a larger one would leave an entry with an empty name and a null
// turnOn, which apply("") would call.
constexpr std::array<Switch, 5> kSwitches{{
    {"gameservices-refuse-signin", [] { gameservices::GameServices::setRefuseSignIn(true); }},
    {"gameservices-fail-reports", [] { gameservices::GameServices::setFailReports(true); }},
    {"gameservices-fail-loads", [] { gameservices::GameServices::setFailLoads(true); }},
    {"ads-fail-loads", [] { ads::AdNetwork::setFailLoads(true); }},
    {"ads-fail-shows", [] { ads::AdNetwork::setFailShows(true); }},
}};

} // namespace

bool StandInSwitches::apply(std::string_view name) {
    for (const Switch& s : kSwitches)
        if (s.name == name) {
            s.turnOn();
            return true;
        }
    return false;
}

std::vector<std::string_view> StandInSwitches::names() {
    std::vector<std::string_view> out;
    out.reserve(std::size(kSwitches));
    for (const Switch& s : kSwitches)
        out.push_back(s.name);
    return out;
}

} // namespace platform
