#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform::gameservices {

// The player's account on the online service: its id and secret, kept in the data folder
// in a file only its owner may read or write (0600), together with the service's address,
// so an account is never shown to another service. Written whole to a temporary file,
// synced and renamed over the old one, so a kill leaves the old account or the new one. A
// file that cannot be read as an account is renamed "<file>.bad-<local time>" (never
// deleted) and reads as none. The secret is never logged.
struct OnlineAccount {
    static constexpr const char* kFileName = "online-account.json";

    std::string service; // the address it was made on
    std::string player; // 32 hex digits
    std::string secret; // 64 hex digits

    // The account kept in file for service; none when there is no file, when it was made
    // on another service, or when it is damaged (then it is kept aside).
    [[nodiscard]] static std::optional<OnlineAccount> load(const std::filesystem::path& file,
                                                           const std::string& service);
    // False (and the old file untouched) when it cannot be written.
    [[nodiscard]] bool save(const std::filesystem::path& file) const;
    // "Bearer <player>.<secret>", the header's value.
    [[nodiscard]] std::string bearer() const { return "Bearer " + player + "." + secret; }
    // Whether player and secret have the service's shape.
    [[nodiscard]] bool wellFormed() const;
};

} // namespace platform::gameservices
