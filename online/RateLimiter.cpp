#include "online/RateLimiter.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

namespace online {
namespace {

using Clock = RateLimiter::Clock;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
};

using ByFullAt = std::multimap<Clock::time_point, const std::string*>;

struct Bucket {
    Clock::time_point fullAt; // the bucket holds burst tokens from then on
    ByFullAt::iterator slot; // its entry in the shard's order
};

} // namespace

// Two views of one set of buckets: by key, and by the moment each is full again, whose
// first entry is the next to evict. Every bucket has exactly one entry in each.
struct alignas(64) RateLimiter::Shard {
    std::mutex mutex;
    std::size_t capacity = 0;
    std::unordered_map<std::string, Bucket, KeyHash, std::equal_to<>> buckets;
    ByFullAt byFullAt;
};

RateLimiter::RateLimiter(double perSecond, std::uint32_t burst, std::size_t maxKeys, std::size_t shards) {
    assert(perSecond > 0 && burst >= 1 && maxKeys >= 1 && shards >= 1);
    const std::chrono::duration<double> interval(1.0 / perSecond);
    assert(interval * burst < std::chrono::years(100));
    m_interval = std::max(std::chrono::ceil<Clock::duration>(interval), Clock::duration(1));
    m_window = m_interval * burst;
    m_shardCount = std::min(shards, maxKeys);
    m_shards = std::make_unique<Shard[]>(m_shardCount);
    // The shards' capacities add up to maxKeys exactly.
    for (std::size_t i = 0; i < m_shardCount; ++i)
        m_shards[i].capacity = maxKeys / m_shardCount + (i < maxKeys % m_shardCount ? 1 : 0);
}

RateLimiter::~RateLimiter() = default;

RateLimiter::Shard& RateLimiter::shardOf(std::string_view key) const { return m_shards[KeyHash{}(key) % m_shardCount]; }

bool RateLimiter::allow(std::string_view key, Clock::time_point now) {
    Shard& shard = shardOf(key);
    const std::lock_guard lock(shard.mutex);
    const auto found = shard.buckets.find(key);
    if (found == shard.buckets.end()) {
        if (shard.buckets.size() >= shard.capacity) {
            const auto evicted = shard.byFullAt.begin();
            shard.buckets.erase(shard.buckets.find(*evicted->second));
            shard.byFullAt.erase(evicted);
        }
        // A new bucket starts full and gives its first token at once.
        const auto added = shard.buckets.emplace(std::string(key), Bucket{}).first;
        added->second.fullAt = now + m_interval;
        added->second.slot = shard.byFullAt.emplace(added->second.fullAt, &added->first);
        return true;
    }
    Bucket& bucket = found->second;
    const Clock::time_point fullAt = std::max(bucket.fullAt, now) + m_interval;
    if (fullAt - now > m_window)
        return false;
    bucket.fullAt = fullAt;
    shard.byFullAt.erase(bucket.slot);
    bucket.slot = shard.byFullAt.emplace(fullAt, &found->first);
    return true;
}

std::size_t RateLimiter::keys() const {
    std::size_t total = 0;
    for (std::size_t i = 0; i < m_shardCount; ++i) {
        const std::lock_guard lock(m_shards[i].mutex);
        total += m_shards[i].buckets.size();
    }
    return total;
}

} // namespace online
