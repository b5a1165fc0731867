// A name a player sends (PUT /v1/me/name): core::cleanDisplayName. Whatever comes in, a
// name that comes out is well-formed, within the limits, blank only as single inner ASCII
// spaces, and already clean.
#include "FuzzCheck.h"

#include "core/DisplayName.h"
#include "core/Utf8.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string why;
    const std::optional<std::string> name = core::cleanDisplayName(fuzz::asText(data, size), &why);
    if (!name) {
        FUZZ_REQUIRE(!why.empty(), "a refusal says why");
        return 0;
    }
    FUZZ_REQUIRE(why.empty(), "an accepted name leaves why alone");
    FUZZ_REQUIRE(name->size() <= core::kMaxNameBytes, "within the byte budget");
    FUZZ_REQUIRE(!name->empty() && name->front() != ' ' && name->back() != ' ', "trimmed, not empty");
    FUZZ_REQUIRE(name->find("  ") == std::string::npos, "inner blanks collapsed");
    std::size_t codePoints = 0;
    for (std::string_view rest = *name; !rest.empty(); ++codePoints) {
        char32_t c = 0;
        const std::size_t length = core::decodeUtf8(rest, c);
        FUZZ_REQUIRE(length > 0, "well-formed UTF-8");
        FUZZ_REQUIRE(c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F), "no control");
        rest.remove_prefix(length);
    }
    FUZZ_REQUIRE(codePoints >= 1 && codePoints <= core::kMaxNameCodePoints, "within the length in code points");
    FUZZ_REQUIRE(core::cleanDisplayName(*name, nullptr) == name, "a clean name cleans to itself");
    return 0;
}
