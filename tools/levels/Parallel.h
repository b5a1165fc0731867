#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace levels {

// Calls fn(index, worker) for every index below count on up to `threads` threads; the
// calling thread is worker 0. Indices are handed out one at a time, so uneven items
// spread over the workers. Returns when every call has returned.
template <class Fn>
void parallelFor(std::size_t count, int threads, Fn&& fn) {
    std::atomic<std::size_t> next{0};
    auto work = [&](int worker) {
        for (std::size_t i = next++; i < count; i = next++)
            fn(i, worker);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (auto& t : pool)
        t.join();
}

} // namespace levels
