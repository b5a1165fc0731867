// Base64 text from outside (a shared picture, a stored blob): core::Base64::decode, and
// the round trips both ways through encode.
#include "FuzzCheck.h"
#include "PlainText.h"

#include "core/Base64.h"

#include <algorithm>
#include <span>
#include <string>

namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);

    // Text to bytes: only canonical Base64 decodes, so encoding the bytes gives the text
    // back, its white space aside.
    if (const auto bytes = core::Base64::decode(text)) {
        std::string compact;
        for (char c : text)
            if (!fuzz::isAsciiSpace(c))
                compact += c;
        FUZZ_REQUIRE(core::Base64::encode(*bytes) == compact, "decoded text is canonical: it encodes back");
    }

    // Bytes to text: any bytes encode to the alphabet with "=" fill, and decode back, also
    // when the text is wrapped and indented.
    const std::string encoded = core::Base64::encode(std::span(data, size));
    FUZZ_REQUIRE(encoded.size() == (size + 2) / 3 * 4, "four characters for every three bytes or part of them");
    std::size_t fill = 0;
    while (fill < encoded.size() && encoded[encoded.size() - 1 - fill] == '=')
        ++fill;
    FUZZ_REQUIRE(fill == (3 - size % 3) % 3, "fill makes up the last group");
    for (std::size_t i = 0; i < encoded.size() - fill; ++i)
        FUZZ_REQUIRE(inAlphabet(encoded[i]), "encoded text is in the alphabet");
    const auto back = core::Base64::decode(encoded);
    FUZZ_REQUIRE(back && std::equal(back->begin(), back->end(), data, data + size) && back->size() == size,
                 "encoded bytes decode back");

    std::string wrapped = " \t";
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        wrapped += encoded[i];
        if (i % 76 == 75)
            wrapped += "\r\n";
    }
    wrapped += "\n\v\f";
    const auto unwrapped = core::Base64::decode(wrapped);
    FUZZ_REQUIRE(unwrapped && *unwrapped == *back, "white space between characters is skipped");
    return 0;
}
