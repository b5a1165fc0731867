#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace online {

// Token buckets keyed by a string (an account id, an address), one limiter per kind of
// key. A bucket holds up to burst tokens, gains perSecond tokens a second, and a request
// takes one; a key seen for the first time starts full. Safe to call from any number of
// threads: keys are spread over shards by hash, each shard behind a mutex of its own.
//
// Memory is bounded: the limiter holds at most maxKeys buckets. A new key past the bound
// evicts the bucket that is nearest to full: one already full again (idle long enough)
// costs nothing, since the key would start full anyway; when every bucket is busy, the
// evicted one is forgiven the fewest tokens, so a flood of new keys (each of which took
// a token) cannot wash away the debt of a key that has spent its burst.
//
// Each bucket is kept as the moment it is full again; time comes in as an argument, so a
// caller that reads the clock outside the lock may hand in a slightly older moment than
// the last one, which only makes that request stricter.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // perSecond > 0, burst >= 1, maxKeys >= 1, burst / perSecond under a century; shards
    // is capped at maxKeys.
    RateLimiter(double perSecond, std::uint32_t burst, std::size_t maxKeys, std::size_t shards = 16);
    ~RateLimiter();
    RateLimiter(const RateLimiter&) = delete;
    RateLimiter& operator=(const RateLimiter&) = delete;

    // Takes a token from key's bucket at now; false, changing nothing, when it has none.
    bool allow(std::string_view key, Clock::time_point now);

    // Buckets held now, at most maxKeys.
    [[nodiscard]] std::size_t keys() const;

private:
    struct Shard;

    Shard& shardOf(std::string_view key) const;

    Clock::duration m_interval; // between two tokens, rounded up: never faster than asked
    Clock::duration m_window; // burst intervals: how far ahead of now a bucket may be full
    std::size_t m_shardCount;
    std::unique_ptr<Shard[]> m_shards;
};

} // namespace online
