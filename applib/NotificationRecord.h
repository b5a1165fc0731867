#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The notification service's answer and the rules that judge it, apart from the dialog
// that shows a record and the store that keeps it. Lengths count Unicode code points.
namespace applib::notification {

// The answer's body as a compact JSON array of strings, ["a","b",...], split at every ","
// between quotes; no escape is decoded. Anything else, "[]" included, gives no fields.
[[nodiscard]] std::vector<std::string> readArray(std::string_view body);

// Why the answer (its HTTP status and the fields read from its body) may not replace the
// stored record; empty when it may. An answer may: a 2xx status, exactly six fields, each
// valid UTF-8 without ";" (the stored form's separator), a quote or a backslash (no escape
// is decoded), nor a control character (C0, DEL or C1), within the shared length limits;
// a kind from 1 to 7; an empty sixth field, which the game fills with the picture.
[[nodiscard]] std::optional<std::string> refusal(long status, const std::vector<std::string>& fields);

// The code points of valid UTF-8 text (no overlong form, surrogate or value past
// U+10FFFF); empty for anything else.
[[nodiscard]] std::optional<std::size_t> codePoints(std::string_view text);

// A kind-7 message split once at its first ": ": the title before it, the link after it,
// each trimmed. The link is what the dialog shows and what its main button opens, so the
// two can never differ. Empty without ": ".
struct LinkMessage {
    std::string title;
    std::string link;
};
[[nodiscard]] std::optional<LinkMessage> splitLink(std::string_view message);

// Outside text as a log line may carry it: each byte a terminal would act on (C0 controls,
// DEL, and the two bytes of a C1 control) becomes "?", as targetsix-notify shows its own.
[[nodiscard]] std::string printable(std::string_view text);

} // namespace applib::notification
