#include "online/RateLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = online::RateLimiter::Clock;

const Clock::time_point kStart{1000s};

struct Step {
    std::chrono::milliseconds at; // since kStart
    std::vector<bool> answers; // to requests made one after another at that moment
};

// Two tokens a second (one every 500 ms), three at once from a full bucket.
const Step kBucketScript[] = {
    {0ms, {true, true, true, false, false}},
    {499ms, {false}},
    {500ms, {true, false}},
    {1000ms, {true, false}},
    {1250ms, {false}},
    {2000ms, {true, true, false}},
    {60s, {true, true, true, false}},
};

TEST(RateLimiterTest, BurstThenOneTokenPerIntervalAndRefusalsCostNothing) {
    online::RateLimiter limiter(2.0, 3, 100);
    for (const Step& step : kBucketScript)
        for (std::size_t i = 0; i < step.answers.size(); ++i)
            EXPECT_EQ(limiter.allow("player", kStart + step.at), step.answers[i])
                << "at " << step.at.count() << " ms, request " << i + 1;
}

TEST(RateLimiterTest, SlowRatesRefillInWholeIntervals) {
    online::RateLimiter limiter(0.5, 1, 100);
    EXPECT_TRUE(limiter.allow("address", kStart));
    EXPECT_FALSE(limiter.allow("address", kStart + 1999ms));
    EXPECT_TRUE(limiter.allow("address", kStart + 2s));
    EXPECT_FALSE(limiter.allow("address", kStart + 2s));
}

// One shard, so both keys also share its lock and its order.
TEST(RateLimiterTest, KeysHaveBucketsOfTheirOwn) {
    online::RateLimiter limiter(1.0, 2, 100, 1);
    EXPECT_TRUE(limiter.allow("a", kStart));
    EXPECT_TRUE(limiter.allow("a", kStart));
    EXPECT_FALSE(limiter.allow("a", kStart));
    EXPECT_TRUE(limiter.allow("b", kStart));
    EXPECT_TRUE(limiter.allow("b", kStart));
    EXPECT_FALSE(limiter.allow("b", kStart));
    EXPECT_FALSE(limiter.allow("a", kStart));
    EXPECT_EQ(limiter.keys(), 2U);
}

// A drained key among a flood of new addresses, each of which takes its first token: the
// limiter never holds more than maxKeys buckets, and the drained key is not forgiven.
TEST(RateLimiterTest, FloodOfNewKeysStaysWithinTheBoundAndKeepsADrainedKey) {
    constexpr std::size_t kMaxKeys = 64;
    online::RateLimiter limiter(1.0, 5, kMaxKeys);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(limiter.allow("drained", kStart));
    ASSERT_FALSE(limiter.allow("drained", kStart));

    for (int i = 0; i < 100000; ++i) {
        const Clock::time_point now = kStart + std::chrono::microseconds(i);
        const std::string address =
            "10." + std::to_string(i >> 16) + "." + std::to_string((i >> 8) & 255) + "." + std::to_string(i & 255);
        ASSERT_TRUE(limiter.allow(address, now)) << address;
        ASSERT_LE(limiter.keys(), kMaxKeys) << address;
        if (i % 1000 == 0) {
            ASSERT_FALSE(limiter.allow("drained", now)) << address;
        }
    }
    EXPECT_EQ(limiter.keys(), kMaxKeys);

    // Its debt as it was: one second later, one token.
    EXPECT_TRUE(limiter.allow("drained", kStart + 1s));
    EXPECT_FALSE(limiter.allow("drained", kStart + 1s));
}

// Threads asking for the same keys, each walking the same span of time in steps much
// shorter than the interval between tokens, so their moments interleave out of order. No
// key may get more than the span's tokens and its burst; and as the bucket can sit full
// for at most one step per token, it gets nearly all of the span's tokens too.
TEST(RateLimiterTest, ThreadsSharingKeysGetNoMoreThanRateTimesTimePlusBurst) {
    constexpr double kRate = 1000.0; // one token a millisecond
    constexpr std::uint32_t kBurst = 20;
    constexpr auto kStep = 10us;
    constexpr int kSteps = 20000;
    constexpr int kThreads = 8;
    const std::vector<std::string> keys = {"alice", "bob", "carol", "dave"};
    online::RateLimiter limiter(kRate, kBurst, 1024);

    std::vector<std::vector<long>> allowed(kThreads, std::vector<long>(keys.size(), 0));
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // All start together, so that they contend from the first request.
            ready.fetch_add(1);
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (int j = 0; j < kSteps; ++j)
                for (std::size_t k = 0; k < keys.size(); ++k)
                    if (limiter.allow(keys[k], kStart + j * kStep))
                        ++allowed[t][k];
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const double span = std::chrono::duration<double>((kSteps - 1) * kStep).count();
    const double tokens = kRate * span;
    const double stepShare = std::chrono::duration<double>(kStep).count() * kRate;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        long total = 0;
        for (int t = 0; t < kThreads; ++t)
            total += allowed[t][k];
        EXPECT_LE(total, tokens + kBurst) << keys[k];
        EXPECT_GE(total, tokens - (tokens + 1) * stepShare) << keys[k];
    }
}

// New keys from many threads at once, while another thread keeps reading the count.
TEST(RateLimiterTest, FloodFromManyThreadsStaysWithinTheBound) {
    constexpr std::size_t kMaxKeys = 100;
    constexpr int kThreads = 8;
    constexpr int kKeysEach = 20000;
    online::RateLimiter limiter(1.0, 1, kMaxKeys);
    std::atomic<bool> done = false;
    std::atomic<int> refusedNewKeys = 0;
    std::size_t mostSeen = 0;
    std::thread reader([&] {
        while (!done.load())
            mostSeen = std::max(mostSeen, limiter.keys());
    });
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kKeysEach; ++i)
                if (!limiter.allow(std::to_string(t) + "/" + std::to_string(i), kStart))
                    refusedNewKeys.fetch_add(1);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    done.store(true);
    reader.join();
    EXPECT_EQ(refusedNewKeys.load(), 0);
    EXPECT_LE(mostSeen, kMaxKeys);
    EXPECT_EQ(limiter.keys(), kMaxKeys);
}

} // namespace
