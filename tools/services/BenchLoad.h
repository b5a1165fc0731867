#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The load side of services-bench: closed-loop keep-alive HTTP/1.1 connections to a server
// on 127.0.0.1, each sending its next request as soon as the last answer is in whole, on a
// few threads of epoll; and connections that dribble their heads a byte at a time.
namespace bench {

// The bytes of request `sequence` of `connection`; called on the connection's thread, so
// it must be safe to call from several threads at once.
using RequestMaker = std::function<std::string(int connection, std::uint64_t sequence)>;

struct LoadOptions {
    int port = 0;
    int connections = 1;
    int threads = 1; // at most connections
    std::chrono::milliseconds warmup{0}; // answered before this are not counted
    std::chrono::milliseconds measure{1000};
};

struct LoadResult {
    std::uint64_t answered = 0; // counted answers, errors included
    std::uint64_t errors = 0; // answers other than 200, and connections lost mid-request
    double seconds = 0; // the measured window
    std::vector<std::uint32_t> latencies; // microseconds, from the request's send to its whole answer
    std::map<int, std::uint64_t> statuses; // of counted answers; 0: the connection was lost
    std::string firstError; // the head and body of the first answer that was not 200

    [[nodiscard]] double perSecond() const { return seconds > 0 ? static_cast<double>(answered) / seconds : 0; }
    // The q-th quantile (0..1) of the latencies, in milliseconds; 0 with none.
    [[nodiscard]] double quantileMs(double q) const;
    [[nodiscard]] double maxMs() const;
};

// Runs the connections for warmup + measure, then waits for the answers in flight.
[[nodiscard]] LoadResult runLoad(const LoadOptions& options, const RequestMaker& make);

struct DribbleOptions {
    int port = 0;
    int connections = 500;
    std::chrono::milliseconds minGap{100}; // between two bytes of one connection
    std::chrono::milliseconds maxGap{500};
};

struct DribbleResult {
    int opened = 0; // connections made, the first ones and those made again after a cut
    int cut = 0; // ended by the server (its request deadline), then made again
    int refused = 0; // connect failed
};

// Connections that each send a byte of a head that never ends, at random gaps, until stop
// is set; a connection the server ends is made again.
class Dribblers {
public:
    explicit Dribblers(DribbleOptions options);
    ~Dribblers();
    Dribblers(const Dribblers&) = delete;
    Dribblers& operator=(const Dribblers&) = delete;

    // Opens them all and starts dribbling on a thread of its own.
    void start();
    // Stops the thread and closes every connection.
    DribbleResult stop();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace bench
