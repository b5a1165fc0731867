/*
 * Builds a new string from the stretches between matches and the replacement for each match.
 */
#include "core/TextReplace.h"

namespace core {

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with) {
    // An empty what would match at from without moving it forward, and the loop would never end.
    if (what.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
        out.append(text, from, at - from).append(with);
        from = at + what.size();
    }
    return out.append(text, from);
}

} // namespace core
