#pragma once

#include <functional>
#include <string>
#include <string_view>

// The texts of the stand-ins' own screens, in the device's language as a real SDK shows
// them. This layer cannot see the game's translation table, so a layer above installs a
// lookup from a tag to its text; until then, and for any tag the lookup does not know
// (it answers empty or with the tag itself), a screen shows the English text it passes.
// Main thread only.
namespace platform {

using StandInTextLookup = std::function<std::string(std::string_view tag)>;

// An empty lookup brings back English everywhere.
void setStandInTextLookup(StandInTextLookup lookup);

[[nodiscard]] std::string standInText(std::string_view tag, std::string_view english);
// The same with every "{n}" replaced by n.
[[nodiscard]] std::string standInText(std::string_view tag, std::string_view english, long long n);

// Scores on the stand-ins' screens, written as the game writes them; a layer above
// installs the game's format. Until then, and with an empty one, digits are grouped in
// thousands with commas.
using StandInNumberFormat = std::function<std::string(long long value)>;
void setStandInNumberFormat(StandInNumberFormat format);
[[nodiscard]] std::string standInNumber(long long value);

} // namespace platform
