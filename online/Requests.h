#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bodies and headers the service reads, checked field by field before anything is
// stored: every field has a type, a range and a length cap, and a body that breaks any of
// them is refused whole.
namespace online {

inline constexpr std::size_t kMaxIdBytes = 64;
inline constexpr std::size_t kMaxLineBytes = 40; // "2147483647 * 2147483647 = 2147483647" fits
inline constexpr int kMaxLevel = 1'000'000;
inline constexpr long long kMaxSteps = 10'000;
// A daily number a request may name: about 2700 years of days.
inline constexpr std::int64_t kMaxDailyDay = 1'000'000;

struct Submission {
    std::string id;
    int mode = 0;
    int level = 0;
    std::vector<std::string> lines;
    long long time = 0;
    // Of the content, not the id: a retry matches it, a reused id does not.
    [[nodiscard]] std::string fingerprint() const;
};

// A solved daily: the day's number, the lines and the time in milliseconds.
struct DailySubmission {
    std::string id;
    std::int64_t day = 0;
    std::vector<std::string> lines;
    long long time = 0;
    // Of the content, not the id, and never equal to a mode submission's.
    [[nodiscard]] std::string fingerprint() const;
};

struct AchievementReport {
    std::string achievement;
    long long steps = 0; // 0: unlock
    std::string id; // required with steps
};

struct Redemption {
    std::string code; // as typed; canonicalRecoveryCode() reads it
    std::string id; // the same in a retry
};

struct Credentials {
    std::string player; // 32 lower-case hex digits
    std::string secret; // 64 lower-case hex digits
};

[[nodiscard]] std::optional<Submission> parseSubmission(std::string_view body, std::string* why);
[[nodiscard]] std::optional<DailySubmission> parseDailySubmission(std::string_view body, std::string* why);
[[nodiscard]] std::optional<AchievementReport> parseAchievement(std::string_view body, std::string* why);
// The raw name; the display-name rules are applied after.
[[nodiscard]] std::optional<std::string> parseNameBody(std::string_view body, std::string* why);
// {"code": TEXT, "id": request id}; a code of any shape passes here, to be judged unknown.
[[nodiscard]] std::optional<Redemption> parseRedemption(std::string_view body, std::string* why);
// "Bearer <player>.<secret>"
[[nodiscard]] std::optional<Credentials> parseBearer(std::string_view authorization);
[[nodiscard]] bool isRequestId(std::string_view id);

} // namespace online
