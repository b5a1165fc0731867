#pragma once

#include <string>
#include <string_view>

namespace core {

// text with every occurrence of what, left to right and not overlapping, replaced by with.
// The replacement is not searched again, so with may contain what. An empty what changes
// nothing.
std::string replaceAll(std::string_view text, std::string_view what, std::string_view with);

} // namespace core
