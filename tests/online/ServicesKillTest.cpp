// targetsix-services and its Redis killed outright (SIGKILL), again and again, while players
// submit real wins over HTTP and retry every one that was not acknowledged with the same id:
// at the end every acknowledged submission counts exactly once on the boards. One node with
// appendfsync always; a cluster of three masters with a replica each, waited on for one
// replica, with masters failed over under load; and a retry that finds its write stored
// while the replica lags. A run's kills, timings and submissions come from one seed, printed
// with every failure; TARGETSIX_KILL_SEED=<n> runs that seed again.
#include "../engine/TempDir.h"

#include "ChildProcess.h"
#include "LocalRedis.h"
#include "LocalRedisCluster.h"
#include "http/LoopbackClient.h"
#include "online/Digest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

std::uint64_t runSeed() {
    if (const char* fixed = std::getenv("TARGETSIX_KILL_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}();
}

std::string seedNote(std::uint64_t seed) {
    return "seed " + std::to_string(seed) + " (TARGETSIX_KILL_SEED=" + std::to_string(seed) + " runs it again)";
}

int uniform(std::mt19937_64& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }

// ---- Wins, from the game's own level lists

struct Win {
    int mode = 0;
    int level = 0;
    std::vector<std::string> lines; // as the game shows them: "25 * 8 = 200"
};

// "25*8=200" -> "25 * 8 = 200"; empty when the step is not of that shape.
std::string spacedLine(const std::string& step) {
    const std::size_t equals = step.find('=');
    const std::size_t op = step.find_first_of("+-*/", 1);
    if (equals == std::string::npos || op == std::string::npos || op > equals)
        return {};
    return step.substr(0, op) + " " + step[op] + " " + step.substr(op + 1, equals - op - 1) + " = " +
           step.substr(equals + 1);
}

// The first `perMode` levels of every mode whose solution field reaches the target exactly
// (a line is "<level> <about> <target>;<six numbers>;<step>,<step>...").
std::vector<Win> levelWins(const fs::path& resources, int perMode) {
    std::vector<Win> wins;
    for (int mode = 1; mode <= 4; ++mode) {
        std::ifstream in(resources / (std::to_string(mode) + ".txt"));
        int taken = 0;
        for (std::string line; taken < perMode && std::getline(in, line);) {
            std::istringstream words(line);
            std::string level;
            std::string about;
            std::string deal;
            words >> level >> about >> deal;
            std::vector<std::string> fields;
            std::stringstream split(deal);
            for (std::string f; std::getline(split, f, ';');)
                fields.push_back(f);
            if (fields.size() != 8)
                continue;
            Win win{mode, std::atoi(level.c_str()), {}};
            std::stringstream steps(fields[7]);
            std::string last;
            for (std::string step; std::getline(steps, step, ',');) {
                win.lines.push_back(spacedLine(step));
                last = step.substr(step.find('=') + 1);
            }
            const bool wellFormed =
                std::none_of(win.lines.begin(), win.lines.end(), [](const std::string& l) { return l.empty(); });
            if (wellFormed && last == fields[0] && win.level > 0) {
                wins.push_back(std::move(win));
                ++taken;
            }
        }
    }
    return wins;
}

// ---- The service as a child process

// targetsix-services on a free port, started again after each kill on a new one; clients
// read port() before each attempt. Killed when the test ends, however it ends.
class ServiceProcess {
public:
    ServiceProcess(fs::path dir, std::vector<std::string> args) : m_dir(std::move(dir)), m_args(std::move(args)) {}
    ~ServiceProcess() { kill9(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool start(std::string* why) {
        const fs::path portFile = m_dir / "port";
        std::error_code ec;
        fs::remove(portFile, ec);
        std::vector<std::string> argv{TARGETSIX_SERVICES, "--port", "0", "--port-file", portFile.string()};
        argv.insert(argv.end(), m_args.begin(), m_args.end());
        const std::optional<pid_t> pid = online::spawnChild(argv, m_dir / "services.log", why);
        if (!pid)
            return false;
        m_pid = *pid;
        const auto until = Clock::now() + 10s;
        while (Clock::now() < until) {
            std::ifstream in(portFile);
            if (int port = 0; in >> port && port > 0) {
                m_port = port;
                return true;
            }
            if (const std::optional<int> status = online::waitChild(m_pid, 0ms)) {
                m_pid = -1;
                *why = "targetsix-services " + online::describeStatus(*status) + "; its log ends:\n" + logTail();
                return false;
            }
            std::this_thread::sleep_for(5ms);
        }
        *why = "targetsix-services wrote no port within 10 s; its log ends:\n" + logTail();
        kill9();
        return false;
    }

    void kill9() {
        m_port = 0;
        if (m_pid > 0)
            online::killChild(m_pid);
        m_pid = -1;
    }

    // False when it has ended by itself since it was started: a crash, never a kill of ours.
    bool alive() {
        if (m_pid <= 0)
            return false;
        if (const std::optional<int> status = online::waitChild(m_pid, 0ms)) {
            m_ended = online::describeStatus(*status);
            m_pid = -1;
            m_port = 0;
            return false;
        }
        return true;
    }
    [[nodiscard]] const std::string& howItEnded() const { return m_ended; }

    [[nodiscard]] int port() const { return m_port.load(); }

    [[nodiscard]] std::string logTail() const {
        const std::string text = readFile(m_dir / "services.log");
        constexpr std::size_t kTail = 3000;
        return text.size() > kTail ? text.substr(text.size() - kTail) : text;
    }

private:
    fs::path m_dir;
    std::vector<std::string> m_args;
    pid_t m_pid = -1;
    std::atomic<int> m_port{0};
    std::string m_ended;
};

// ---- Talking to it

struct Answer {
    int status = 0; // 0: no whole answer (refused, reset, timed out)
    json body;
};

// One kept connection to wherever the service listens now, made again after any failure.
class Speaker {
public:
    explicit Speaker(const ServiceProcess& service) : m_service(service) {}

    Answer ask(const std::string& method, const std::string& target, const std::string& bearer, const std::string& body,
               std::chrono::milliseconds wait) {
        const int port = m_service.port();
        if (port == 0)
            return {};
        if (!m_client || port != m_port) {
            m_client = std::make_unique<httpd::LoopbackClient>(port);
            m_port = port;
        }
        httpd::LoopbackRequest request;
        request.method = method;
        request.target = target;
        if (!bearer.empty())
            request.headers.emplace_back("Authorization", "Bearer " + bearer);
        request.body = body;
        const httpd::LoopbackAnswer got = m_client->ask(request, wait);
        Answer out;
        out.status = got.status;
        if (got.status == 0 || got.header("connection") == "close")
            m_client.reset();
        if (got.status != 0)
            out.body = json::parse(got.body, nullptr, false);
        return out;
    }

private:
    const ServiceProcess& m_service;
    std::unique_ptr<httpd::LoopbackClient> m_client;
    int m_port = 0;
};

// ---- Players and what was acknowledged to them

struct Account {
    std::string player;
    std::string secret;
    [[nodiscard]] std::string bearer() const { return player + "." + secret; }
};

// The wins a player sends, in order; a submission's content is fixed by its id.
struct Submission {
    std::string id;
    const Win* win = nullptr;
    long long time = 0;
    [[nodiscard]] std::string body() const {
        return json{{"id", id}, {"mode", win->mode}, {"level", win->level}, {"lines", win->lines}, {"time", time}}
            .dump();
    }
};

struct Acknowledged {
    std::string id;
    int mode = 0;
    long long points = 0;
    long long total = 0; // as the answer said
};

// Kept by the one client thread that plays this player, read by the test once they end.
struct Ledger {
    Account account;
    std::vector<Acknowledged> acknowledged; // distinct ids, in the order acknowledged
    long long sum = 0; // their points
    std::array<long long, 4> best{}; // the highest level acknowledged per mode
};

struct Counts {
    std::atomic<long long> acknowledged{0}; // distinct submissions
    std::atomic<long long> resends{0}; // acknowledged ones sent again on purpose
    std::atomic<long long> noAnswer{0}; // attempts that got no answer
    std::atomic<long long> unavailable{0}; // attempts answered 503
    std::atomic<long long> duplicatesOnRetry{0}; // retries that found an earlier attempt stored
    std::atomic<long long> duplicatesAtOnce{0}; // first attempts answered as duplicates
    std::atomic<long long> readBacks{0}; // a player's boards read right after an answer
};

// What the players saw that they should not have: with the seed, enough to find the cause.
class Faults {
public:
    void add(const std::string& what) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_list.size() < 40)
            m_list.push_back(what);
        ++m_count;
    }
    [[nodiscard]] bool any() const { return m_count.load() > 0; }
    [[nodiscard]] std::string text() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::string out;
        for (const std::string& f : m_list)
            out += "  " + f + "\n";
        return out;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_list;
    std::atomic<long long> m_count{0};
};

struct Workload {
    std::vector<Win> wins;
    int threads = 6;
    std::chrono::milliseconds attemptWait{15000}; // longer than the service's own Redis retries
    std::chrono::seconds giveUp{60}; // one submission unacknowledged this long is a hang
};

// One client thread: its players take turns, each sending its next win until it is
// acknowledged; now and then a player sends an acknowledged one again, as the game's outbox
// does after a crash between the answer and the delete.
class Client {
public:
    Client(const ServiceProcess& service, const Workload& work, std::vector<Ledger*> players, std::uint64_t seed,
           Counts& counts, Faults& faults, const std::atomic<bool>& stop, const std::atomic<bool>& abandon)
        : m_speaker(service), m_work(work), m_players(std::move(players)), m_rng(seed), m_counts(counts),
          m_faults(faults), m_stop(stop), m_abandon(abandon) {}

    void run() {
        std::vector<int> next(m_players.size(), 0);
        for (std::size_t turn = 0; !m_stop.load() && !m_faults.any(); ++turn) {
            const std::size_t p = turn % m_players.size();
            Ledger& ledger = *m_players[p];
            if (!ledger.acknowledged.empty() && uniform(m_rng, 0, 9) == 0) {
                const Acknowledged before = ledger.acknowledged[static_cast<std::size_t>(
                    uniform(m_rng, 0, static_cast<int>(ledger.acknowledged.size()) - 1))];
                resend(ledger, before);
                continue;
            }
            Submission s;
            s.id = "w" + std::to_string(next[p]++);
            s.win = &m_work.wins[static_cast<std::size_t>(uniform(m_rng, 0, static_cast<int>(m_work.wins.size()) - 1))];
            s.time = uniform(m_rng, 500, 400'000);
            m_sent[ledger.account.player + "/" + s.id] = s;
            submit(ledger, s);
        }
    }

private:
    Speaker m_speaker;
    const Workload& m_work;
    std::vector<Ledger*> m_players;
    std::mt19937_64 m_rng;
    Counts& m_counts;
    Faults& m_faults;
    const std::atomic<bool>& m_stop;
    const std::atomic<bool>& m_abandon; // the test has failed already: no more waiting
    std::map<std::string, Submission> m_sent; // by player/id, for resends

    std::string who(const Ledger& ledger, const std::string& id) const { return ledger.account.player + "/" + id; }

    // Asks until the service answers with something other than "not now" (no answer, 503,
    // 429); nothing once it is a fault.
    std::optional<Answer> untilAnswered(const Ledger& ledger, const std::string& method, const std::string& target,
                                        const std::string& body, const std::string& what, int* attempts) {
        const auto giveUp = Clock::now() + m_work.giveUp;
        std::chrono::milliseconds pause{10};
        for (*attempts = 1;; ++*attempts) {
            Answer a = m_speaker.ask(method, target, ledger.account.bearer(), body, m_work.attemptWait);
            if (a.status != 0 && a.status != 503 && a.status != 429)
                return a;
            ++(a.status == 0 ? m_counts.noAnswer : m_counts.unavailable);
            if (m_abandon.load())
                return std::nullopt;
            if (Clock::now() >= giveUp) {
                m_faults.add(what + " not answered after " + std::to_string(*attempts) + " attempts in " +
                             std::to_string(m_work.giveUp.count()) + " s");
                return std::nullopt;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(200));
        }
    }

    std::optional<json> untilAcknowledged(const Ledger& ledger, const Submission& s, int* attempts) {
        const std::string what = who(ledger, s.id);
        const std::optional<Answer> a = untilAnswered(ledger, "POST", "/v1/submissions", s.body(), what, attempts);
        if (!a)
            return std::nullopt;
        if (a->status != 200 || !a->body.is_object()) {
            m_faults.add(what + " answered " + std::to_string(a->status) + " " + a->body.dump());
            return std::nullopt;
        }
        return a->body;
    }

    // The player's own entries read back at once: an acknowledged submission's boards are
    // written before its answer leaves, whichever attempt wrote them.
    void readBack(const Ledger& ledger, const std::string& id, int mode) {
        static constexpr std::array<const char*, 4> kModeBoards{"easy", "medium", "hard", "insane"};
        const auto m = static_cast<std::size_t>(mode - 1);
        const std::pair<std::string, long long> expected[] = {{"global", ledger.sum}, {kModeBoards[m], ledger.best[m]}};
        for (const auto& [board, value] : expected) {
            int attempts = 0;
            const std::string what = who(ledger, id) + ", then GET " + board + "/me,";
            const std::optional<Answer> a =
                untilAnswered(ledger, "GET", "/v1/boards/" + board + "/me", "", what, &attempts);
            if (a && (a->status != 200 || a->body.value("value", -1LL) != value))
                m_faults.add(what + " answered " + std::to_string(a->status) + " " + a->body.dump() +
                             "; the acknowledged wins make " + std::to_string(value));
        }
        ++m_counts.readBacks;
    }

    void submit(Ledger& ledger, const Submission& s) {
        int attempts = 0;
        const std::optional<json> a = untilAcknowledged(ledger, s, &attempts);
        if (!a)
            return;
        // Found stored already: by an unanswered attempt of ours, or, on a first attempt, by
        // the service's own first try at Redis, whose answer a killed Redis never sent.
        if (a->value("duplicate", false))
            ++(attempts == 1 ? m_counts.duplicatesAtOnce : m_counts.duplicatesOnRetry);
        const int mode = s.win->mode;
        const auto m = static_cast<std::size_t>(mode - 1);
        ledger.acknowledged.push_back({s.id, mode, a->value("points", 0LL), a->value("total", 0LL)});
        ledger.sum += ledger.acknowledged.back().points;
        ledger.best[m] = std::max<long long>(ledger.best[m], s.win->level);
        ++m_counts.acknowledged;
        // One client plays this player, so the answer's total is the acknowledged sum so far:
        // less means an acknowledged one was lost, more that one counted twice.
        if (a->value("total", 0LL) != ledger.sum || a->value("level", 0LL) != ledger.best[m])
            m_faults.add(who(ledger, s.id) + " answered " + a->dump() + " after " + std::to_string(attempts) +
                         " attempts; the acknowledged wins make total " + std::to_string(ledger.sum) + ", level " +
                         std::to_string(ledger.best[m]));
        if (uniform(m_rng, 0, 3) == 0)
            readBack(ledger, s.id, mode);
    }

    void resend(Ledger& ledger, const Acknowledged& before) {
        const Submission& s = m_sent.at(who(ledger, before.id));
        int attempts = 0;
        const std::optional<json> a = untilAcknowledged(ledger, s, &attempts);
        if (!a)
            return;
        ++m_counts.resends;
        const auto m = static_cast<std::size_t>(before.mode - 1);
        if (!a->value("duplicate", false) || a->value("points", 0LL) != before.points ||
            a->value("total", 0LL) != ledger.sum || a->value("level", 0LL) != ledger.best[m])
            m_faults.add(who(ledger, s.id) + " sent again answered " + a->dump() + "; first acknowledged with " +
                         std::to_string(before.points) + " points, the acknowledged wins make total " +
                         std::to_string(ledger.sum) + ", level " + std::to_string(ledger.best[m]));
        readBack(ledger, s.id, before.mode);
    }
};

// ---- A run: players, clients, a killer, and the final count

// Where the players' data can be read without the service.
using RedisCommand = std::function<online::Reply(const std::vector<std::string>&)>;

std::string randomHexOf(std::mt19937_64& rng, std::size_t bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < 2 * bytes; ++i)
        out += kHex[uniform(rng, 0, 15)];
    return out;
}

// `created` accounts through the API (all it allows one address at once), the rest written
// into Redis as the service writes them: the digest of the secret under "secret".
std::vector<Ledger> makePlayers(Speaker& speaker, const RedisCommand& redis, int created, int seeded,
                                std::mt19937_64& rng, std::string* why) {
    std::vector<Ledger> players;
    for (int i = 0; i < created; ++i) {
        const Answer a = speaker.ask("POST", "/v1/accounts", "", "", 5s);
        if (a.status != 201) {
            *why = "POST /v1/accounts answered " + std::to_string(a.status) + " " + a.body.dump();
            return {};
        }
        players.push_back({{a.body.value("player", ""), a.body.value("secret", "")}, {}, 0, {}});
    }
    for (int i = 0; i < seeded; ++i) {
        Account account{randomHexOf(rng, 16), randomHexOf(rng, 32)};
        const online::Reply r =
            redis({"HSET", "p:{" + account.player + "}", "secret", online::sha256Hex(account.secret)});
        if (r.type != online::Reply::Type::Integer) {
            *why = "seeding an account: " + r.describe();
            return {};
        }
        players.push_back({account, {}, 0, {}});
    }
    return players;
}

struct Tally {
    long long lost = 0; // acknowledged submissions the store no longer holds
    long long doubled = 0; // players whose total is above their acknowledged points
    long long below = 0; // players whose total is below them
    long long boardsWrong = 0; // board values that differ from the acknowledged wins
};

// Every player's boards through the API and its records straight from Redis, against what
// was acknowledged to it.
Tally countAtTheEnd(Speaker& speaker, const RedisCommand& redis, const std::vector<Ledger>& players, Faults& faults) {
    Tally t;
    static constexpr std::array<const char*, 4> kModeBoards{"easy", "medium", "hard", "insane"};
    for (const Ledger& l : players) {
        const std::string& p = l.account.player;
        for (const Acknowledged& a : l.acknowledged)
            if (redis({"HEXISTS", "s:{" + p + "}", a.id}).integer != 1) {
                ++t.lost;
                faults.add(p + "/" + a.id + " was acknowledged and is not in the store");
            }
        const long long stored = redis({"HLEN", "s:{" + p + "}"}).integer;
        if (stored != static_cast<long long>(l.acknowledged.size()))
            faults.add(p + " has " + std::to_string(stored) + " submissions stored, " +
                       std::to_string(l.acknowledged.size()) + " acknowledged");

        const Answer global = speaker.ask("GET", "/v1/boards/global/me", l.account.bearer(), "", 15s);
        const long long total = global.status == 200 ? global.body.value("value", -1LL) : 0;
        if (total > l.sum)
            ++t.doubled;
        if (total < l.sum)
            ++t.below;
        if (total != l.sum || (global.status != 200 && global.status != 404))
            faults.add(p + " has global " + std::to_string(total) + " (" + std::to_string(global.status) +
                       "), its acknowledged points make " + std::to_string(l.sum));
        for (const Acknowledged& a : l.acknowledged)
            if (a.total > total)
                faults.add(p + "/" + a.id + " was answered with total " + std::to_string(a.total) +
                           ", above the final " + std::to_string(total));
        for (std::size_t m = 0; m < kModeBoards.size(); ++m) {
            const Answer mode =
                speaker.ask("GET", std::string("/v1/boards/") + kModeBoards[m] + "/me", l.account.bearer(), "", 15s);
            const long long level = mode.status == 200 ? mode.body.value("value", -1LL) : 0;
            if (level != l.best[m] || (mode.status != 200 && mode.status != 404)) {
                ++t.boardsWrong;
                faults.add(p + " has " + kModeBoards[m] + " " + std::to_string(level) + " (" +
                           std::to_string(mode.status) + "), its best acknowledged level there is " +
                           std::to_string(l.best[m]));
            }
        }
        if (total != l.sum)
            ++t.boardsWrong;
    }
    return t;
}

struct KillRun {
    std::vector<Ledger> players;
    Counts counts;
    Faults faults;
    std::atomic<bool> stop{false};
    std::atomic<bool> abandon{false};
    std::vector<std::thread> threads;

    void startClients(const ServiceProcess& service, const Workload& work, std::mt19937_64& rng) {
        std::vector<std::vector<Ledger*>> shares(static_cast<std::size_t>(work.threads));
        for (std::size_t i = 0; i < players.size(); ++i)
            shares[i % shares.size()].push_back(&players[i]);
        for (std::vector<Ledger*>& share : shares) {
            auto client =
                std::make_shared<Client>(service, work, std::move(share), rng(), counts, faults, stop, abandon);
            threads.emplace_back([client] { client->run(); });
        }
    }
    // Clients finish the submission they are on, acknowledged, then end.
    void stopClients() {
        stop = true;
        for (std::thread& t : threads)
            t.join();
        threads.clear();
    }
    // A test that stopped half way leaves its clients nothing to wait for.
    ~KillRun() {
        abandon = true;
        if (!threads.empty())
            stopClients();
    }
};

std::string figures(const char* what, std::uint64_t seed, const std::string& kills, const KillRun& run, const Tally& t,
                    Clock::duration took) {
    std::ostringstream out;
    const double seconds = std::chrono::duration<double>(took).count();
    out << what << ": " << seedNote(seed) << "\n  " << kills << "; " << run.players.size() << " players, "
        << run.counts.acknowledged << " submissions acknowledged (" << run.counts.resends << " more sent again), "
        << run.counts.noAnswer + run.counts.unavailable << " retries (" << run.counts.noAnswer << " unanswered, "
        << run.counts.unavailable << " answered 503; " << run.counts.duplicatesOnRetry
        << " found stored by an earlier one, " << run.counts.duplicatesAtOnce
        << " first attempts answered as duplicates), " << run.counts.readBacks << " boards read back, " << seconds
        << " s; lost " << t.lost << ", doubled " << t.doubled << ", counted short " << t.below << ", boards wrong "
        << t.boardsWrong << "\n";
    return out.str();
}

// ---- The tests

constexpr int kCreatedPlayers = 6;
constexpr int kSeededPlayers = 42;

std::vector<std::string> serviceFlags(const std::string& redis) {
    std::vector<std::string> flags{"--redis", redis, "--levels", TARGETSIX_RESOURCES_DIR, "--quiet"};
    // One address plays every player here: its limits are out of the way.
    for (const char* limit : {"--address-rate", "--address-burst", "--account-rate", "--account-burst"})
        flags.insert(flags.end(), {limit, "1e6"});
    return flags;
}

// Kills the service, Redis or both at random moments, and starts what it killed again after
// a random while, kKills times; each kind comes at least once.
TEST(ServicesKill, OneNodeWithFsyncAlwaysLosesAndDoublesNothingAcrossKills) {
    const std::uint64_t seed = runSeed();
    SCOPED_TRACE(seedNote(seed));
    std::mt19937_64 rng(seed);
    const auto began = Clock::now();
    const TempDir dir;

    online::LocalRedisOptions redisOptions;
    redisOptions.appendFsync = online::AppendFsync::Always;
    redisOptions.under = dir.path();
    std::string why;
    const std::unique_ptr<online::LocalRedis> redis = online::LocalRedis::start(redisOptions, &why);
    ASSERT_TRUE(redis) << why;
    ServiceProcess service(dir.path(), serviceFlags(redis->address()));
    ASSERT_TRUE(service.start(&why)) << why;

    Workload work;
    work.wins = levelWins(TARGETSIX_RESOURCES_DIR, 40);
    ASSERT_GE(work.wins.size(), 100U);
    const RedisCommand store = [&redis](const std::vector<std::string>& argv) { return redis->command(argv); };
    Speaker speaker(service);
    KillRun run;
    run.players = makePlayers(speaker, store, kCreatedPlayers, kSeededPlayers, rng, &why);
    ASSERT_FALSE(run.players.empty()) << why;
    run.startClients(service, work, rng);

    enum Kind { Service, Redis, Both };
    std::array<Kind, 3> firsts{Service, Redis, Both};
    std::shuffle(firsts.begin(), firsts.end(), rng);
    constexpr int kKills = 24;
    std::array<int, 3> byKind{};
    for (int k = 0; k < kKills && !run.faults.any(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 100, 600)));
        if (!service.alive())
            run.faults.add("the service ended by itself: " + service.howItEnded() + "; its log ends:\n" +
                           service.logTail());
        if (!redis->alive())
            run.faults.add("Redis ended by itself; its log ends:\n" + redis->logTail());
        const Kind kind = k < 3 ? firsts[static_cast<std::size_t>(k)] : static_cast<Kind>(uniform(rng, 0, 2));
        ++byKind[kind];
        if (kind != Redis)
            service.kill9();
        if (kind != Service)
            redis->kill9();
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 0, 300)));
        if (kind != Service) {
            ASSERT_TRUE(redis->restart(&why)) << why;
        }
        if (kind != Redis) {
            ASSERT_TRUE(service.start(&why)) << why;
        }
    }
    run.stopClients();
    const Tally tally = countAtTheEnd(speaker, store, run.players, run.faults);

    const std::string kills = std::to_string(byKind[Service] + byKind[Redis] + byKind[Both]) + " kills (" +
                              std::to_string(byKind[Service]) + " of the service, " + std::to_string(byKind[Redis]) +
                              " of Redis, " + std::to_string(byKind[Both]) + " of both)";
    const std::string summary = figures("one node, appendfsync always", seed, kills, run, tally, Clock::now() - began);
    std::cout << summary;
    EXPECT_FALSE(run.faults.any()) << summary << run.faults.text() << "the service's log ends:\n" << service.logTail();
    EXPECT_GT(run.counts.acknowledged.load(), 0) << summary;
}

// Fails a master over, twice, while players submit, the service waiting for one replica
// before it acknowledges: the replica that takes over holds every acknowledged write. The
// first master dies after its replica link was cut, the second together with the service;
// the service is also killed at random moments in between. Each killed master comes back
// as a replica before the next failover, which may pick the first one's successor.
TEST(ServicesKill, ClusterWaitingForAReplicaLosesNothingAcrossFailovers) {
    const std::uint64_t seed = runSeed();
    SCOPED_TRACE(seedNote(seed));
    std::mt19937_64 rng(seed);
    const auto began = Clock::now();
    const TempDir dir;

    online::LocalRedisClusterOptions clusterOptions;
    clusterOptions.node.appendFsync = online::AppendFsync::EverySec;
    clusterOptions.node.under = dir.path();
    std::string why;
    const std::unique_ptr<online::LocalRedisCluster> cluster = online::LocalRedisCluster::start(clusterOptions, &why);
    ASSERT_TRUE(cluster) << why;
    std::vector<std::string> flags = serviceFlags(cluster->seeds());
    flags.insert(flags.end(), {"--wait-replicas", "1", "--shards", "3"});
    ServiceProcess service(dir.path(), flags);
    ASSERT_TRUE(service.start(&why)) << why;

    Workload work;
    work.wins = levelWins(TARGETSIX_RESOURCES_DIR, 40);
    ASSERT_GE(work.wins.size(), 100U);
    const RedisCommand store = [&cluster](const std::vector<std::string>& argv) { return cluster->command(argv); };
    Speaker speaker(service);
    KillRun run;
    run.players = makePlayers(speaker, store, kCreatedPlayers, kSeededPlayers, rng, &why);
    ASSERT_FALSE(run.players.empty()) << why;
    run.startClients(service, work, rng);

    int serviceKills = 0;
    const auto killService = [&](bool restart) {
        if (!service.alive())
            run.faults.add("the service ended by itself: " + service.howItEnded() + "; its log ends:\n" +
                           service.logTail());
        service.kill9();
        ++serviceKills;
        if (!restart)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 0, 300)));
        return service.start(&why);
    };
    const auto serviceKillsFor = [&](int kills) {
        for (int k = 0; k < kills && !run.faults.any(); ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 200, 700)));
            if (!killService(true))
                return false;
        }
        return true;
    };
    std::vector<std::string> failedOver;
    std::chrono::milliseconds failoverTime{0};
    std::chrono::milliseconds rejoinTime{0};
    constexpr int kFailovers = 2;
    for (int f = 0; f < kFailovers && !run.faults.any(); ++f) {
        ASSERT_TRUE(serviceKillsFor(uniform(rng, 1, 3))) << why;
        std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 100, 500)));
        const auto i = static_cast<std::size_t>(uniform(rng, 0, 2));
        const std::vector<online::ClusterNode> masters = cluster->masters();
        ASSERT_EQ(masters.size(), 3U);
        const std::optional<std::size_t> doomed = cluster->nodeOnPort(masters[i].port);
        ASSERT_TRUE(doomed);
        std::optional<std::size_t> replica;
        for (const online::ClusterNode& r : cluster->replicas())
            if (r.masterId == masters[i].id)
                replica = cluster->nodeOnPort(r.port);
        ASSERT_TRUE(replica);
        if (f == 0) {
            // The link to its replica goes down first, as in a partition, and stays down (the
            // replica is given a password the master refuses): the master goes on taking
            // writes on its own, then dies, and its replica takes over without them. Only
            // what the replica acknowledged may have been acknowledged to a player.
            const online::Reply refuse =
                cluster->node(*replica).command({"CONFIG", "SET", "masterauth", "not-the-masters"});
            ASSERT_EQ(refuse.describe(), "OK");
            const online::Reply cut = cluster->node(*doomed).command({"CLIENT", "KILL", "TYPE", "replica"});
            ASSERT_EQ(cut.describe(), "(integer) 1");
            // Writes the service had waiting for the replica are sent again by a service
            // that never wrote them: finding them stored proves nothing about the replica.
            std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 100, 300)));
            ASSERT_TRUE(killService(true)) << why;
            std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 100, 300)));
        } else {
            // The service dies with the master: what either held unanswered is sent again
            // to whichever node serves its slot after the failover.
            killService(false);
        }
        const auto killed = Clock::now();
        ASSERT_EQ(cluster->killMaster(i), doomed);
        failedOver.push_back(cluster->node(*doomed).address());
        if (f == 0) {
            // Its password back, for when it replicates again.
            const online::Reply mend = cluster->node(*replica).command({"CONFIG", "SET", "masterauth", ""});
            ASSERT_EQ(mend.describe(), "OK");
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 0, 300)));
            ASSERT_TRUE(service.start(&why)) << why;
        }
        ASSERT_TRUE(cluster->waitForFailover(&why)) << why;
        failoverTime += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
        ASSERT_TRUE(serviceKillsFor(uniform(rng, 0, 2))) << why;
        const auto back = Clock::now();
        ASSERT_TRUE(cluster->restartNode(*doomed, &why)) << why;
        rejoinTime += std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - back);
    }
    ASSERT_TRUE(serviceKillsFor(uniform(rng, 1, 3))) << why;
    std::this_thread::sleep_for(std::chrono::milliseconds(uniform(rng, 200, 700)));
    run.stopClients();
    const Tally tally = countAtTheEnd(speaker, store, run.players, run.faults);

    std::string kills = std::to_string(serviceKills + kFailovers) + " kills (" + std::to_string(serviceKills) +
                        " of the service, masters on";
    for (const std::string& m : failedOver)
        kills += " " + m;
    kills += " failed over in " + std::to_string(failoverTime.count() / kFailovers) + " ms, back as replicas in " +
             std::to_string(rejoinTime.count() / kFailovers) + " ms on average)";
    const std::string summary = figures("cluster, WAIT for 1 replica, appendfsync everysec, 3 shards", seed, kills, run,
                                        tally, Clock::now() - began);
    std::cout << summary;
    EXPECT_FALSE(run.faults.any()) << summary << run.faults.text() << "the service's log ends:\n" << service.logTail();
    EXPECT_GT(run.counts.acknowledged.load(), 0) << summary;
}

// A replica that has fallen behind (stopped here, with more queued for it than the sockets
// hold) lacks a submission the service answered 503 for. Sent again to a service that
// never wrote it, the submission is found stored. WAIT waits for the replication offset of
// its own connection's last command, so the answer must still wait for the replica, and
// the replica that takes over once the master dies must hold everything acknowledged. An
// achievement step the same.
TEST(ServicesKill, ARetryThatFindsItsWriteStoredStillWaitsForTheReplica) {
    const TempDir dir;
    online::LocalRedisClusterOptions clusterOptions;
    clusterOptions.node.under = dir.path();
    std::string why;
    const std::unique_ptr<online::LocalRedisCluster> cluster = online::LocalRedisCluster::start(clusterOptions, &why);
    ASSERT_TRUE(cluster) << why;
    std::vector<std::string> flags = serviceFlags(cluster->seeds());
    flags.insert(flags.end(), {"--wait-replicas", "1"});
    ServiceProcess service(dir.path(), flags);
    ASSERT_TRUE(service.start(&why)) << why;
    Speaker speaker(service);
    std::mt19937_64 rng(1);
    const RedisCommand store = [&cluster](const std::vector<std::string>& argv) { return cluster->command(argv); };
    const std::vector<Ledger> players = makePlayers(speaker, store, 0, 1, rng, &why);
    ASSERT_EQ(players.size(), 1U) << why;
    const Account& account = players.front().account;
    const std::string bearer = account.bearer();

    // The master that holds the player, and its replica.
    std::optional<std::size_t> master;
    std::optional<std::size_t> replica;
    for (const online::ClusterNode& m : cluster->masters())
        if (cluster->node(*cluster->nodeOnPort(m.port)).command({"EXISTS", "p:{" + account.player + "}"}).integer ==
            1) {
            master = cluster->nodeOnPort(m.port);
            for (const online::ClusterNode& r : cluster->replicas())
                if (r.masterId == m.id)
                    replica = cluster->nodeOnPort(r.port);
        }
    ASSERT_TRUE(master && replica);

    const std::vector<Win> wins = levelWins(TARGETSIX_RESOURCES_DIR, 2);
    Submission first{"w0", &wins[0], 1000};
    Submission lagging{"w1", &wins[1], 2000};
    const std::string step = json{{"achievement", "achievement_easy"}, {"steps", 1}, {"id", "a1"}}.dump();
    Answer a = speaker.ask("POST", "/v1/submissions", bearer, first.body(), 15s);
    ASSERT_EQ(a.status, 200) << a.body.dump();

    // Stopped, the replica reads nothing more; what the master sends it fills the sockets,
    // then waits in the master's own output buffer for it (omem), where a kill loses it.
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } const resume{cluster->node(*replica).pid()};
    ASSERT_EQ(::kill(resume.pid, SIGSTOP), 0);
    const std::string filler(8 << 20, 'x');
    long long queued = 0;
    for (int chunk = 0; chunk < 32 && queued == 0; ++chunk) {
        const std::string key = "filler:{" + account.player + "}:" + std::to_string(chunk);
        ASSERT_EQ(cluster->node(*master).command({"SET", key, filler}).describe(), "OK");
        const std::string list = cluster->node(*master).command({"CLIENT", "LIST", "TYPE", "replica"}).text;
        const std::size_t at = list.find(" omem=");
        queued = at == std::string::npos ? 0 : std::atoll(list.c_str() + at + 6);
    }
    ASSERT_GT(queued, 0) << "the replica's sockets took every filler";

    a = speaker.ask("POST", "/v1/submissions", bearer, lagging.body(), 15s);
    EXPECT_EQ(a.status, 503) << "answered while the replica lacks it: " << a.body.dump();
    a = speaker.ask("POST", "/v1/achievements", bearer, step, 15s);
    EXPECT_EQ(a.status, 503) << "answered while the replica lacks it: " << a.body.dump();
    service.kill9();
    ASSERT_TRUE(service.start(&why)) << why;
    const Answer retried = speaker.ask("POST", "/v1/submissions", bearer, lagging.body(), 15s);
    EXPECT_EQ(retried.status, 503) << "the retry was acknowledged while the replica lacks it: " << retried.body.dump();
    const Answer stepRetried = speaker.ask("POST", "/v1/achievements", bearer, step, 15s);
    EXPECT_EQ(stepRetried.status, 503) << "the retry was acknowledged while the replica lacks it: "
                                       << stepRetried.body.dump();

    // The master dies with the submission queued; its replica takes over without it.
    cluster->node(*master).kill9();
    ::kill(resume.pid, SIGCONT);
    ASSERT_TRUE(cluster->waitForFailover(&why)) << why;
    ASSERT_TRUE(cluster->restartNode(*master, &why)) << why;
    if (retried.status == 200) {
        EXPECT_EQ(store({"HEXISTS", "s:{" + account.player + "}", lagging.id}).describe(), "(integer) 1")
            << "an acknowledged submission is lost";
    }
    if (stepRetried.status == 200) {
        EXPECT_EQ(store({"HGET", "p:{" + account.player + "}", "ach:achievement_easy"}).describe(), "1")
            << "an acknowledged achievement step is lost";
    }

    // Sent again until acknowledged, each counts once.
    const auto untilAcknowledged = [&](const std::string& target, const std::string& body) {
        Answer answer;
        for (const auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(200ms))
            if ((answer = speaker.ask("POST", target, bearer, body, 15s)).status == 200)
                break;
        return answer;
    };
    a = untilAcknowledged("/v1/submissions", lagging.body());
    ASSERT_EQ(a.status, 200) << a.body.dump();
    const Answer firstAgain = untilAcknowledged("/v1/submissions", first.body());
    EXPECT_EQ(a.body.value("total", -1LL), firstAgain.body.value("points", 0LL) + a.body.value("points", 0LL))
        << firstAgain.body.dump();
    const Answer board = speaker.ask("GET", "/v1/boards/global/me", bearer, "", 15s);
    EXPECT_EQ(board.body.value("value", -1LL), a.body.value("total", -2LL)) << board.body.dump();
    const Answer stepAgain = untilAcknowledged("/v1/achievements", step);
    EXPECT_EQ(stepAgain.body.value("steps", -1LL), 1) << stepAgain.body.dump();
}

} // namespace
