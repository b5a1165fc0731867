#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One message waiting for a service: the request's path and JSON body, under an id the
// sender chose, so that sending it again is harmless.
struct OutboxEntry {
    std::int64_t seq = 0; // the order of adding; never reused
    std::string id;
    std::string path;
    std::string body;
    std::int64_t created = 0; // seconds since the Unix epoch
    friend bool operator==(const OutboxEntry&, const OutboxEntry&) = default;
};

// Messages that must reach a service, kept in the preference store's file (its table
// "outbox"), so that adding one joins a Prefs::transaction: the grant that a message reports
// and the message commit together or not at all. An entry stays until remove(), which the
// sender calls only once the service has taken or finally refused it; so a kill, a restart
// or days offline lose none. The store's durability is the preferences' (WAL,
// synchronous=NORMAL): a process killed after a commit keeps it; a power cut may roll back
// the last commits, and then the win and its message go together. Main thread only.
class Outbox final {
public:
    // False when the id is already there (its entry is kept as it was) or the store failed.
    static bool add(std::string_view id, std::string_view path, std::string_view body);
    // The oldest entry.
    [[nodiscard]] static std::optional<OutboxEntry> first();
    [[nodiscard]] static std::vector<OutboxEntry> entries();
    // Removing an entry that is gone already changes nothing.
    static void remove(std::int64_t seq);
};

} // namespace engine
