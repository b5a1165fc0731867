// What the notification service sends and what the dialog stored from it: the input is read
// as a service's answer (DialogNotification::JSonToArray) and as a stored record
// ("text_information2", split at ";" and read for showing, its picture decoded).
#include "FuzzCheck.h"
#include "PlainText.h"
#include "QuietLogs.h"

#include "applib/DialogNotification.h"
#include "applib/NotificationRecord.h"
#include "engine/Image.h"

#include <string>
#include <vector>

namespace {

using applib::DialogNotification;

// Puts sep between fields but not at either end, so an empty list and a list of one empty field
// both give "". checkAnswer therefore requires a field before it relies on this.
std::string joined(const std::vector<std::string>& fields, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? std::string(sep) : "") + fields[i];
    return out;
}

bool trimmedAlready(const std::string& text) {
    return text.empty() || (!fuzz::isAsciiSpace(text.front()) && !fuzz::isAsciiSpace(text.back()));
}

// Judges the reader by rebuilding the answer from its fields, then sends the same fields through
// the acceptance rules and through the stored form.
void checkAnswer(std::string_view body) {
    const std::vector<std::string> fields = DialogNotification::JSonToArray(body);
    // The length test keeps the opening and closing pairs from sharing a quote: the three
    // characters [" ] without the blank start and end correctly, yet are no array. The shortest
    // array, [""], has four characters and holds one empty field.
    const bool arrayForm = body.size() >= 4 && body.starts_with("[\"") && body.ends_with("\"]");
    if (!arrayForm) {
        FUZZ_REQUIRE(fields.empty(), "only the compact array form gives fields");
        return;
    }
    FUZZ_REQUIRE(!fields.empty(), "the array form gives at least one field");
    // Writing the fields back would also succeed if the reader left two of them unsplit, so that
    // case is ruled out here first.
    for (const std::string& f : fields)
        FUZZ_REQUIRE(f.find("\",\"") == std::string::npos, "a field never holds the separator");
    FUZZ_REQUIRE("[\"" + joined(fields, "\",\"") + "\"]" == body, "the fields written back are the answer");

    // An answer the rules accept is stored and read back unchanged, and shows nothing a
    // terminal would act on.
    if (!applib::notification::refusal(200, fields)) {
        // The size is tested first, so fields[5] is only read when it exists.
        FUZZ_REQUIRE(fields.size() == 6 && fields[5].empty(), "an accepted answer has six fields, the last empty");
        // No exception for ";" here, unlike the check further down: the acceptance rules
        // themselves have to keep it out of every field.
        FUZZ_REQUIRE(DialogNotification::splitStored(DialogNotification::joinStored(fields)) == fields,
                     "an accepted answer comes back as it was stored");
        for (const std::string& f : fields)
            FUZZ_REQUIRE(applib::notification::printable(f) == f, "an accepted field is printable");
    }
    // The same fields may have passed with status 200, so this shows that the status alone is
    // enough to refuse.
    FUZZ_REQUIRE(applib::notification::refusal(500, fields).has_value(), "an error status is always refused");

    // Stored and read back: unchanged, unless a field holds ";", which shifts the rest.
    const std::string stored = DialogNotification::joinStored(fields);
    // With ";" inside a field the count grows: "a;b" and "c" are stored as "a;b;c" and come back
    // as three fields, so equality is asked only when no field holds one.
    const std::vector<std::string> back = DialogNotification::splitStored(stored);
    bool semicolon = false;
    for (const std::string& f : fields)
        semicolon = semicolon || f.find(';') != std::string::npos;
    if (!semicolon)
        FUZZ_REQUIRE(back == fields, "a record without \";\" comes back as it was stored");
}

// Takes the raw input as a record, so it also meets records that joinStored would not have made
// from an accepted answer.
void checkStored(std::string_view stored) {
    const std::vector<std::string> fields = DialogNotification::splitStored(stored);
    std::size_t semicolons = 0;
    for (char c : stored)
        semicolons += c == ';' ? 1 : 0;
    // Empty fields count too: "a;;b" gives three, and an empty text gives one empty field.
    FUZZ_REQUIRE(fields.size() == semicolons + 1, "every \";\" separates");
    FUZZ_REQUIRE(DialogNotification::joinStored(fields) == stored, "split and joined again is the stored text");

    std::string why;
    const auto record = DialogNotification::readRecord(fields, &why);
    if (!record) {
        FUZZ_REQUIRE(!why.empty(), "a refused record says why");
        return;
    }
    // Must come before fields[1] is read below.
    FUZZ_REQUIRE(fields.size() >= 6, "a record to show has six fields");
    // A second, independent reading of the number: " +7 " is 7 for both. 40000 fits plainDecimal's
    // 32 bits but not the kind's 16, so no record may come from it.
    const auto kind = fuzz::plainDecimal(fields[1]);
    FUZZ_REQUIRE(kind && *kind == record->kind && *kind >= -32768 && *kind <= 32767,
                 "the kind is the field's 16-bit decimal value");
    FUZZ_REQUIRE(trimmedAlready(record->id) && trimmedAlready(record->package) && trimmedAlready(record->message) &&
                     trimmedAlready(record->picture),
                 "the fields read are trimmed");
    if (record->kind != 7) {
        FUZZ_REQUIRE(record->link.empty(), "only a kind-7 message has a link");
    } else if (const auto split = applib::notification::splitLink(record->message)) {
        FUZZ_REQUIRE(record->link == split->link, "the link follows the message's first \": \"");
        FUZZ_REQUIRE(trimmedAlready(record->link), "the link is trimmed");
    } else {
        FUZZ_REQUIRE(record->link.empty(), "no \": \", no link");
    }
    if (DialogNotification::isWebLink(record->link)) {
        // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative
        // and fail the comparison.
        for (char c : record->link)
            FUZZ_REQUIRE(static_cast<unsigned char>(c) > 0x20 && c != 0x7f, "a link that opens has no blank");
        FUZZ_REQUIRE(record->link.size() > 7, "a link that opens names a host");
    }

    if (const auto sprite = DialogNotification::Base64ToSprite(record->picture)) {
        FUZZ_REQUIRE(sprite->width() >= 1 && sprite->width() <= engine::Image::kMaxSide, "width within the cap");
        FUZZ_REQUIRE(sprite->height() >= 1 && sprite->height() <= engine::Image::kMaxSide, "height within the cap");
        // Comparing floats exactly is fine here, as 0.5 has an exact binary form.
        FUZZ_REQUIRE(sprite->pivot().x == 0.5f && sprite->pivot().y == 0.5f, "the pivot is the centre");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLogs();
    const std::string_view text = fuzz::asText(data, size);
    // Both readers get the whole input, with no byte spent on choosing, so a saved answer or a
    // saved record serves as a corpus file unchanged.
    checkAnswer(text);
    checkStored(text);
    return 0;
}
