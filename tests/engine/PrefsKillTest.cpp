// A writer process is killed with SIGKILL at random moments, over and over, while it sets
// preferences. It reports each write on a pipe once the set has returned, so every reported
// write must be in the file afterwards, and the file must always pass SQLite's own check.
#include "engine/Prefs.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace {

using engine::Prefs;
using Value = std::variant<std::monostate, std::int32_t, float, std::string>;

constexpr int kKeys = 37;

// The n-th write of the sequence. Keys cycle through all three types and deletes, and the
// strings vary in length so pages split and the WAL grows into checkpoints.
struct Op {
    std::string key;
    Value value; // monostate: delete
};

Op op(std::int64_t n) {
    Op o{"k" + std::to_string(n % kKeys), {}};
    if (n % 11 == 0)
        return o;
    switch (n % 3) {
    case 0: o.value = static_cast<std::int32_t>(n); break;
    case 1: o.value = static_cast<float>(n % 100000) * 0.5f; break;
    default: o.value = "v" + std::to_string(n) + std::string(static_cast<std::size_t>(n % 300), 'x'); break;
    }
    return o;
}

void apply(const Op& o) {
    if (const auto* i = std::get_if<std::int32_t>(&o.value))
        Prefs::setInt(o.key, *i);
    else if (const auto* f = std::get_if<float>(&o.value))
        Prefs::setFloat(o.key, *f);
    else if (const auto* s = std::get_if<std::string>(&o.value))
        Prefs::setString(o.key, *s);
    else
        Prefs::deleteKey(o.key);
}

Value stored(const std::string& key) {
    switch (Prefs::typeOf(key)) {
    case Prefs::Type::Int: return Prefs::getInt(key);
    case Prefs::Type::Float: return Prefs::getFloat(key);
    case Prefs::Type::String: return Prefs::getString(key);
    case Prefs::Type::None: break;
    }
    return {};
}

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
            result.clear();
            while (sqlite3_step(st) == SQLITE_ROW)
                result += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

[[noreturn]] void writer(const std::filesystem::path& file, std::int64_t start, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    Prefs::open(file);
    for (std::int64_t n = start; n < start + 5'000'000; ++n) {
        apply(op(n));
        if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n))
            break;
    }
    ::_exit(0);
}

TEST(PrefsKill, EveryReportedWriteSurvivesSigkillAndTheFileStaysSound) {
    TempDir dir;
    const auto file = dir / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 25000);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::int64_t done = 0; // writes [0, done) are known to be in the file
    std::map<std::string, Value> expected; // the content after writes [0, done)
    for (int k = 0; k < kKeys; ++k)
        expected["k" + std::to_string(k)] = {};
    int killedWhileWriting = 0;
    const auto movedBefore = Prefs::lastMovedAside();
    for (int round = 0; round < 60 && std::chrono::steady_clock::now() < deadline; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            writer(file, done, fds[1]);
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(pid, SIGKILL);
        std::int64_t last = -1, n = 0;
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            last = n;
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended before the kill";

        const std::int64_t reported = last >= 0 ? last + 1 : done;
        if (last >= 0)
            ++killedWhileWriting;
        if (!std::filesystem::exists(file))
            continue; // killed before the store was created
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;

        // The write in flight at the kill may or may not have landed; nothing before it may
        // be missing.
        Prefs::open(file);
        ASSERT_EQ(Prefs::lastMovedAside(), movedBefore) << "the store was found damaged";
        for (std::int64_t w = done; w < reported; ++w) {
            Op o = op(w);
            expected[o.key] = std::move(o.value);
        }
        const Op inFlight = op(reported);
        for (const auto& [key, value] : expected) {
            const Value now = stored(key);
            if (key == inFlight.key && now == inFlight.value)
                continue;
            ASSERT_EQ(now, value) << "key " << key << " after " << reported << " writes, round " << round;
        }
        Prefs::close();
        done = reported;
    }
    std::printf("%lld confirmed writes, %d kills while writing\n", static_cast<long long>(done), killedWhileWriting);
    EXPECT_GT(killedWhileWriting, 5);
    EXPECT_GT(done, 100) << "the writer hardly wrote anything before the kills";
}

} // namespace
