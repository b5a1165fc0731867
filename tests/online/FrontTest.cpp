// The service as it is deployed: Redis, targetsix-services, and nginx in front of it ending
// TLS (LocalNginx), each a real process on 127.0.0.1 that the test starts and stops; the
// client is libcurl with verification on, trusting the front's own certificate only.
#include "../engine/TempDir.h"

#include "ChildProcess.h"
#include "CurlClient.h"
#include "LocalNginx.h"
#include "LocalRedis.h"
#include "LocalServices.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using online::CurlAnswer;
using online::CurlClient;
using online::CurlClientOptions;

// A CURL_SSLVERSION_* with its _MAX_ part: the two are enumerations of their own.
long onlyTls(long version, long max) { return version | max; }

// With exceptions off, a body that is not JSON parses to a discarded value instead of throwing
// here. Indexing that value by key then throws, so a test that expected a JSON error object still
// fails on, say, an HTML page.
json bodyOf(const CurlAnswer& a) { return json::parse(a.body, nullptr, false); }

// Status 0 stands for no HTTP answer at all, as when the TLS handshake fails; the reason is then
// in error, not in body.
std::string describe(const CurlAnswer& a) {
    return a.status == 0 ? "no answer: " + a.error : std::to_string(a.status) + " " + a.body;
}

// Each test gets a fresh fixture, so Redis starts without the accounts of earlier tests. Starting
// is left to the test body rather than SetUp, because one test needs extra service arguments.
class Front : public ::testing::Test {
protected:
    // Redis, the service over it trusting the front's X-Forwarded-For, then nginx in front.
    void startAll(const std::vector<std::string>& serviceArgs = {}) {
        std::string why;
        online::LocalRedisOptions redis;
        redis.under = m_dir.path();
        m_redis = online::LocalRedis::start(redis, &why);
        ASSERT_TRUE(m_redis) << why;
        online::LocalServicesOptions services;
        services.binary = TARGETSIX_SERVICES;
        // Each server is given the address of the one started before it, which fixes the order:
        // Redis, the service, nginx.
        services.redis = {m_redis->address()};
        services.args = {"--levels", TARGETSIX_RESOURCES_DIR, "--trusted-proxy", "127.0.0.1"};
        services.args.insert(services.args.end(), serviceArgs.begin(), serviceArgs.end());
        services.under = m_dir.path();
        m_services = online::LocalServices::start(services, &why);
        ASSERT_TRUE(m_services) << why;
        online::LocalNginxOptions front;
        front.upstreams = {m_services->address()};
        front.workers = 2;
        front.under = m_dir.path();
        m_front = online::LocalNginx::start(front, &why);
        ASSERT_TRUE(m_front) << why;
    }

    // Reads the certificate from m_front, so call it only after startAll has succeeded. The same
    // holds for url.
    [[nodiscard]] CurlClientOptions verified() const {
        CurlClientOptions options;
        options.caFile = m_front->certificate();
        return options;
    }
    [[nodiscard]] std::string url(const std::string& path) const { return m_front->url() + path; }

    // Declared first, so the servers inside it are gone before it is removed.
    TempDir m_dir;
    // Members are destroyed in reverse order: nginx first, then the service, then the Redis it
    // uses.
    std::unique_ptr<online::LocalRedis> m_redis;
    std::unique_ptr<online::LocalServices> m_services;
    std::unique_ptr<online::LocalNginx> m_front;
};

TEST_F(Front, AWinSentThroughTheFrontIsProvenStoredAndRanked) {
    // A failed ASSERT inside startAll returns from startAll only. This wrapper ends the test as
    // well, before verified or url can dereference a null m_front.
    ASSERT_NO_FATAL_FAILURE(startAll());
    CurlClient client(verified());
    const CurlAnswer created = client.request("POST", url("/v1/accounts"));
    ASSERT_EQ(created.status, 201) << describe(created);
    const json account = bodyOf(created);
    const std::string player = account["player"];
    // The token is the player id, a dot and the secret, both taken from the answer that created
    // the account.
    const std::vector<std::string> bearer{"Authorization: Bearer " + player + "." +
                                          account["secret"].get<std::string>()};

    // The outer braces make an object because every element is a pair that begins with a string.
    // The single string in inner braces becomes an array of one, so lines is sent as a list.
    const json win{{"id", "front-win-1"}, {"mode", 1}, {"level", 1}, {"lines", {"25 * 8 = 200"}}, {"time", 1050}};
    const CurlAnswer submitted = client.request("POST", url("/v1/submissions"), win.dump(), bearer);
    ASSERT_EQ(submitted.status, 200) << describe(submitted);
    const json result = bodyOf(submitted);
    EXPECT_EQ(result["duplicate"], false);
    EXPECT_EQ(result["level"], 1);
    const long long points = result["points"];
    EXPECT_GT(points, 0);
    // The account is new, so its total after one win is exactly that win's points.
    EXPECT_EQ(result["total"], points);

    const CurlAnswer me = client.request("GET", url("/v1/boards/global/me"), {}, bearer);
    ASSERT_EQ(me.status, 200) << describe(me);
    EXPECT_EQ(bodyOf(me)["value"], points);
    EXPECT_EQ(bodyOf(me)["rank"], 1);
    // The count asks for up to five entries, but the fresh Redis knows one player, so one entry
    // must come back. Its value is expected to be 1, whereas the global board above holds the
    // points.
    const CurlAnswer top = client.request("GET", url("/v1/boards/easy/top?count=5"), {}, bearer);
    ASSERT_EQ(top.status, 200) << describe(top);
    const json entries = bodyOf(top)["entries"];
    ASSERT_EQ(entries.size(), 1U) << top.body;
    EXPECT_EQ(entries[0]["player"], player);
    EXPECT_EQ(entries[0]["value"], 1);

    // All four requests go through the same client. Only the first may open a connection; a later
    // one that did would pay for another TLS handshake.
    EXPECT_TRUE(created.newConnection);
    for (const CurlAnswer* later : {&submitted, &me, &top})
        EXPECT_FALSE(later->newConnection) << "the kept connection carries every later request";
}

TEST_F(Front, OnlyAClientThatTrustsItsCertificateGetsThroughOverTls12Or13) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    struct Case {
        const char* why;
        bool withCertificate;
        long tlsVersions;
        bool through;
    };
    // The first two rows set the lowest and the highest version to the same value, so each proves
    // that exact version works and cannot pass by negotiating the other. The 0 in the last row is
    // curl's default choice.
    const Case kCases[] = {
        {"TLS 1.2, verified", true, onlyTls(CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_MAX_TLSv1_2), true},
        {"TLS 1.3, verified", true, onlyTls(CURL_SSLVERSION_TLSv1_3, CURL_SSLVERSION_MAX_TLSv1_3), true},
        {"the system's authorities only: the self-signed certificate is not among them", false, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        CurlClientOptions options = verified();
        if (!c.withCertificate)
            options.caFile.clear();
        options.tlsVersions = c.tlsVersions;
        // A new client for each case, so that no connection made under the previous case's TLS
        // settings is reused.
        CurlClient client(options);
        const CurlAnswer health = client.request("GET", url("/v1/health"));
        if (c.through) {
            EXPECT_EQ(health.status, 200) << describe(health);
            EXPECT_EQ(bodyOf(health)["ok"], true) << health.body;
        } else {
            // Status 0 alone would also fit a refused connection, so the error must mention the
            // certificate as well.
            EXPECT_EQ(health.status, 0) << describe(health);
            EXPECT_NE(health.error.find("certificate"), std::string::npos) << health.error;
        }
    }
}

TEST_F(Front, WhatTheFrontRefusesNeverReachesTheService) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    struct Case {
        const char* why;
        std::string url;
        std::string method;
        std::string body;
        long status;
    };
    // The body is 16 * 1024 + 1 = 16385 bytes, one more than the limit, so a limit set even
    // slightly higher would show up here.
    const Case kCases[] = {
        {"plain HTTP to the TLS port", "http://127.0.0.1:" + std::to_string(m_front->port()) + "/v1/health", "GET", "",
         400},
        {"a body past 16 kB", url("/v1/submissions"), "POST", std::string(16 * 1024 + 1, ' '), 413},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        CurlClient client(verified());
        const CurlAnswer a = client.request(c.method, c.url, c.body);
        EXPECT_EQ(a.status, c.status) << describe(a);
    }
    // Past the line that says where it listens, its log has a line for every request it
    // answered or refused: none of these came to it.
    const std::string log = m_services->log();
    // Without any newline, find returns npos and npos + 1 wraps to 0. The whole log is then
    // compared, so a lone unfinished line fails the test too.
    EXPECT_EQ(log.substr(log.find('\n') + 1), "") << log;
}

// A page of the game on another origin: its preflight reaches the service and comes back
// whole, and every answer it may get carries the permission to read it exactly once,
// whether the service or the front wrote it.
TEST_F(Front, APageOnAnyOriginIsLetInAndReadsTheFrontsAnswersAsTheServices) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    CurlClient client(verified());
    const CurlAnswer preflight = client.request("OPTIONS", url("/v1/submissions"), {},
                                                {"Origin: https://game.example", "Access-Control-Request-Method: POST",
                                                 "Access-Control-Request-Headers: authorization, content-type"});
    EXPECT_EQ(preflight.status, 204) << describe(preflight);
    EXPECT_EQ(preflight.header("Access-Control-Allow-Methods"), std::vector<std::string>{"GET, POST, PUT"});
    EXPECT_EQ(preflight.header("Access-Control-Allow-Headers"),
              std::vector<std::string>{"Authorization, Content-Type"});
    EXPECT_EQ(preflight.header("Access-Control-Max-Age").size(), 1U);
    // The header call returns a list of values, so comparing it with a list of one also catches
    // duplicates: if both the front and the service added the header, the list would hold two and
    // browsers would reject the answer.
    EXPECT_EQ(preflight.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"});

    // The token has the player.secret shape but belongs to no account in this fresh Redis, hence
    // the 401 expected from /v1/me.
    const std::vector<std::string> stranger{
        "Origin: https://game.example", "Authorization: Bearer " + std::string(32, 'a') + "." + std::string(64, 'b')};
    struct Case {
        const char* why;
        std::string method;
        std::string path;
        std::string body;
        long status;
    };
    const Case kCases[] = {
        {"the service's success", "GET", "/v1/health", "", 200},
        {"the service's refusal", "GET", "/v1/me", "", 401},
        {"the front's refusal of a body past 16 kB", "POST", "/v1/submissions", std::string(16 * 1024 + 1, ' '), 413},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        // Each case has its own connection, so what the front does with one after refusing a body
        // cannot disturb the next case, nor the client used again below.
        CurlClient fresh(verified());
        const CurlAnswer a = fresh.request(c.method, url(c.path), c.body, stranger);
        EXPECT_EQ(a.status, c.status) << describe(a);
        EXPECT_EQ(a.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"});
    }
    // With the service stopped and nginx still running, the next answer can only have been written
    // by the front.
    m_services->stop();
    const CurlAnswer down = client.request("GET", url("/v1/health"), {}, stranger);
    EXPECT_EQ(down.status, 503) << describe(down);
    EXPECT_EQ(down.header("Access-Control-Allow-Origin"), std::vector<std::string>{"*"}) << "the front's own 503";
}

TEST_F(Front, AServiceThatIsNotThereReadsAsNotStoredSendItAgain) {
    ASSERT_NO_FATAL_FAILURE(startAll());
    // The service is stopped only after the whole chain came up, so nginx is running with a valid
    // upstream address that no longer answers.
    m_services->stop();
    CurlClient client(verified());
    const json win{{"id", "front-win-2"}, {"mode", 1}, {"level", 1}, {"lines", {"25 * 8 = 200"}}, {"time", 0}};
    const std::vector<std::string> bearer{"Authorization: Bearer " + std::string(32, 'a') + "." + std::string(64, 'b')};
    struct Case {
        const char* method;
        const char* path;
        std::string body;
    };
    const Case kCases[] = {{"GET", "/v1/health", ""}, {"POST", "/v1/submissions", win.dump()}};
    for (const auto& [method, path, body] : kCases) {
        SCOPED_TRACE(path);
        const CurlAnswer a = client.request(method, url(path), body, bearer);
        EXPECT_EQ(a.status, 503) << describe(a);
        // The front must answer with a JSON error that a client can read by key, for a read and a
        // write alike.
        EXPECT_EQ(bodyOf(a)["error"], "service_unavailable") << a.body;
    }
}

TEST_F(Front, TheServiceLimitsTheAddressTheFrontSawNotTheOneTheClientWrote) {
    constexpr int kBurst = 4;
    // The bucket refills one request in 100 s: nothing the test sends is let through by it.
    ASSERT_NO_FATAL_FAILURE(startAll({"--address-rate", "0.01", "--address-burst", std::to_string(kBurst)}));
    CurlClientOptions fromTwo = verified();
    fromTwo.localAddress = "127.0.0.2";
    CurlClient spoofer(fromTwo);
    // Seven requests: n = 0 to 3 use up the burst of 4 and get 201, n = 4 to 6 get 429. Each
    // claims a different address, so if the service believed the client's header, each would have
    // a full bucket and all seven would pass.
    for (int n = 0; n < kBurst + 3; ++n) {
        SCOPED_TRACE("request " + std::to_string(n + 1) + ", claiming 203.0.113." + std::to_string(n));
        const CurlAnswer a =
            spoofer.request("POST", url("/v1/accounts"), {}, {"X-Forwarded-For: 203.0.113." + std::to_string(n)});
        if (n < kBurst) {
            EXPECT_EQ(a.status, 201) << describe(a);
        } else {
            EXPECT_EQ(a.status, 429) << describe(a);
            EXPECT_EQ(bodyOf(a)["error"], "rate_limited") << a.body;
        }
    }
    // Another address keeps a bucket of its own: the service limits what the front saw,
    // not the front itself.
    CurlClientOptions fromThree = verified();
    fromThree.localAddress = "127.0.0.3";
    CurlClient other(fromThree);
    const CurlAnswer a = other.request("POST", url("/v1/accounts"));
    // Were the limit counted against nginx's own address, this request would find the bucket
    // already emptied above and get 429.
    EXPECT_EQ(a.status, 201) << describe(a);
}

// Whether anything listens on 127.0.0.1:port.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection once a socket is listening, so this needs neither an
    // accept nor a TLS handshake. Had socket failed, connect on -1 would fail too and the answer
    // would be false.
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The test becomes the subreaper of what it leaves behind, so that nginx's workers, once
// orphaned, are its own to reap and to count; put back afterwards.
class LocalNginxLife : public ::testing::Test {
protected:
    void SetUp() override {
        ::prctl(PR_GET_CHILD_SUBREAPER, &m_wasSubreaper);
        // This is a setting of the whole process and would otherwise carry over into later tests,
        // so the earlier value is saved first. A forked child does not inherit it.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    }
    void TearDown() override { ::prctl(PR_SET_CHILD_SUBREAPER, m_wasSubreaper); }

    // Two workers, in front of nothing: what is looked at here is the processes.
    [[nodiscard]] online::LocalNginxOptions twoWorkers() const {
        online::LocalNginxOptions options;
        // nginx connects to an upstream only when it has a request to pass on, so it starts even
        // though nothing need listen on this port.
        options.upstreams = {"127.0.0.1:1"};
        options.workers = 2;
        options.under = m_dir.path();
        return options;
    }

    // Reaps what of the group has ended; true once none of it is left, within 10 s.
    static bool groupGone(pid_t group) {
        const auto until = std::chrono::steady_clock::now() + 10s;
        for (;;) {
            // Ended but unreaped processes still count as members of the group, so without this
            // loop the kill below could go on succeeding until the deadline. WNOHANG keeps it from
            // blocking on those still running.
            while (::waitpid(-group, nullptr, WNOHANG) > 0) {
            }
            // Signal 0 delivers nothing and only checks that the group exists. ESRCH means it has
            // no members left; another error, such as EPERM, would not prove that.
            if (::kill(-group, 0) != 0 && errno == ESRCH)
                return true;
            if (std::chrono::steady_clock::now() >= until)
                return false;
            std::this_thread::sleep_for(10ms);
        }
    }

    TempDir m_dir;

private:
    int m_wasSubreaper = 0;
};

TEST_F(LocalNginxLife, AStopEndsTheMasterAndEveryWorkerAndTheFolderGoesWithIt) {
    std::string why;
    std::unique_ptr<online::LocalNginx> front = online::LocalNginx::start(twoWorkers(), &why);
    ASSERT_TRUE(front) << why;
    // The pid and the folder are copied now because both are needed after the stop or the reset.
    // The master's pid also serves as the id of its process group.
    const pid_t group = front->pid();
    const fs::path folder = front->dataDir();
    EXPECT_TRUE(accepts(front->port()));
    EXPECT_NE(front->configuration().find("listen 127.0.0.1:" + std::to_string(front->port()) + " ssl"),
              std::string::npos);
    front->stop();
    EXPECT_FALSE(front->alive());
    EXPECT_TRUE(groupGone(group)) << "a process of nginx's group outlived its stop";
    EXPECT_FALSE(accepts(front->port()));
    front.reset();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(LocalNginxLife, AStartNginxRefusesSaysWhyInNginxsOwnWords) {
    std::string why;
    const std::unique_ptr<online::LocalNginx> other = online::LocalNginx::start(twoWorkers(), &why);
    ASSERT_TRUE(other) << why;
    struct Case {
        const char* why;
        std::string upstream;
        int port;
        const char* said;
    };
    // The second case takes the port that the first front is listening on, so that front has to
    // stay up for the whole loop.
    const Case kCases[] = {
        {"an upstream that is no address", "127.0.0.1:no-port", 0, "invalid port"},
        {"a port another front holds", "127.0.0.1:1", other->port(), "Address already in use"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.why);
        online::LocalNginxOptions options = twoWorkers();
        options.upstreams = {c.upstream};
        options.port = c.port;
        // Cleared so that a message left from the previous case cannot satisfy the search below.
        why.clear();
        EXPECT_EQ(online::LocalNginx::start(options, &why), nullptr);
        EXPECT_NE(why.find(c.said), std::string::npos) << why;
    }
    EXPECT_TRUE(accepts(other->port())) << "the other front still serves";
    // The iterator does not descend, so it counts the top-level entries: one for the running
    // front, and none left by the two failed starts.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.path()), fs::directory_iterator()), 1)
        << "only the other front's folder is left";
}

// A forked helper starts nginx and is then killed, so no destructor of its own can stop the
// servers. As the helper is not a subreaper, its orphans pass to the test process, which can then
// reap them in groupGone.
TEST_F(LocalNginxLife, TheMasterAndItsWorkersDieWithTheProcessThatStartedThem) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t helper = ::fork();
    ASSERT_GE(helper, 0);
    if (helper == 0) {
        ::close(pipe[0]);
        std::string why;
        const std::unique_ptr<online::LocalNginx> front = online::LocalNginx::start(twoWorkers(), &why);
        // Only the helper knows the pid and the port, so it sends them as one line, such as "4321
        // 40000". A failed start sends "0 0" and the reason, which the pid check rejects and the
        // failing assertion prints.
        const std::string line =
            front ? std::to_string(front->pid()) + " " + std::to_string(front->port()) + "\n" : "0 0 " + why + "\n";
        [[maybe_unused]] const ssize_t written = ::write(pipe[1], line.data(), line.size());
        // The helper must not return from here: it would destroy the front in the orderly way and
        // carry on running the tests as a second copy of the process.
        for (;;)
            ::pause(); // until the test kills it
    }
    ::close(pipe[1]);
    std::string line;
    char buffer[512];
    // Reading goes on until a whole line is in, because a read may return part of it. The 20 s
    // limit applies to each wait, and the end of the pipe stops the loop too.
    for (pollfd p{pipe[0], POLLIN, 0}; line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0;) {
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    int master = 0;
    int port = 0;
    // The pid must be above 0 for more than tidiness: a group of 0 in the kill below would mean
    // the test's own process group.
    const bool read = std::sscanf(line.c_str(), "%d %d", &master, &port) == 2 && master > 0;
    const bool listened = read && accepts(port);
    // The port was tried before this, while nginx should still be up. The helper is ended before
    // the first ASSERT, since a failing one returns at once and would leave it paused.
    online::killChild(helper);
    ASSERT_TRUE(read) << "the helper wrote: " << line;
    EXPECT_TRUE(listened);

    const bool gone = groupGone(master);
    if (!gone)
        ::kill(-master, SIGKILL); // the test failed; leave nothing running
    EXPECT_TRUE(gone) << "a process of nginx's group outlived the process that started it";
    EXPECT_FALSE(accepts(port));
}

} // namespace
