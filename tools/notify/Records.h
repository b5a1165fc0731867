#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The records of targetsix-notify and how a request picks one.
//
// A records file is UTF-8 text, one record a line, nine fields separated by tabs; blank
// lines and lines starting with "#" are skipped. The first four fields say which requests
// the record answers, the other five are what the app receives:
//
//   package   the asking app's identifier (query key "package"), or * for any
//   platform  the platform as the app names it (Android, IPhonePlayer, LinuxPlayer, NO), or *
//   language  the language code the app sends (query key "language"), or *
//   version   * for any, or one of < <= = >= > and a number, compared with the app's
//             version without its dots (query key "version": 1.0.4 sends 104)
//   id        the message's id
//   kind      1 to 7 (1 critical update, 2 update, 3 publicity, 4 internal message,
//             5 message, 6 promotion of an app by name, 7 a title, ": " and a link)
//   target    the identifier of the app the message concerns (its store page, and the app
//             whose presence on the device hides the message)
//   message   the text; for kind 6 the promoted app's name
//   picture   the picture's id under --pictures (letters, digits, - and _), or empty
//
// The first record that matches a request is its answer: put particular lines before
// general ones. The answer is the compact JSON array of the six strings id, kind, target,
// message, picture and "" (the app fills the last with the picture); "[]" when no record
// matches. The app decodes no JSON escape and keeps a record joined with ";", so no field
// may hold a quote, a backslash, a ";" or a control character.
//
// Two kinds of fault. A line whose fields cannot be told apart or whose four matching
// fields cannot be read makes the whole file unreadable: which requests the other lines
// answer is then in doubt. A record whose five answer fields the game would refuse (too
// long for core/NotificationLimits.h, a character above, text that is not UTF-8, a kind
// outside 1 to 7) or that cannot be served (no id, a target or picture id of another
// form) is left out alone, named in RecordsRead::refused, and the others are served.
namespace notify {

struct VersionRule {
    enum class Op { Any, Less, LessOrEqual, Equal, GreaterOrEqual, Greater };
    Op op = Op::Any;
    std::uint64_t number = 0;
    [[nodiscard]] bool matches(std::uint64_t version) const;
};

struct Record {
    int line = 0; // in its file, for messages
    std::string package;
    std::string platform;
    std::string language;
    VersionRule version;
    std::string id;
    int kind = 0;
    std::string target;
    std::string message;
    std::string picture;
};

struct RefusedRecord {
    int line = 0;
    std::string id; // as written, which may be what is wrong with it
    std::string why;
};

struct RecordsRead {
    std::vector<Record> records;
    std::vector<RefusedRecord> refused; // records left out, in file order
    std::string error; // "LINE: reason" for the first unreadable line; records is empty then
};

[[nodiscard]] RecordsRead readRecords(std::string_view text);

// The six query values of a request.
struct Query {
    std::string package;
    std::string platform;
    std::string language;
    std::string lastDialogId;
    std::uint64_t version = 0;
    std::string lang;
};

// The request's query parameters, decoded, in any order; empty (with the reason in why)
// when a key is missing, given twice, or its value has an unexpected form.
[[nodiscard]] std::optional<Query> readQuery(const std::vector<std::pair<std::string, std::string>>& params,
                                             std::string* why = nullptr);

// The first record that answers the query, or null.
[[nodiscard]] const Record* choose(const std::vector<Record>& records, const Query& query);
// The body for a record; "[]" for none.
[[nodiscard]] std::string answer(const Record* record);

// Letters, digits, "-" and "_", 1 to 128 of them: a picture id, which names a file.
[[nodiscard]] bool isPictureId(std::string_view id);

} // namespace notify
