#pragma once

// What the end-to-end tests of the game on the online service share: the wins a script
// plays, a free port, and what a game's data folder holds (its outbox, its account), read
// while the game may run.
#include "ChildProcess.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace onlinegames {

// The first five levels of the easy list, each won by one line: the two number slots and
// the sign, as the list's own solutions give them.
struct Win {
    const char* first;
    const char* sign;
    const char* second;
};
const Win kEasyWins[] = {
    {"Number5", "ButtonMultiplication", "Number2"}, // 25 * 8 = 200
    {"Number0", "ButtonAddition", "Number2"}, // 100 + 25 = 125
    {"Number0", "ButtonMultiplication", "Number5"}, // 75 * 5 = 375
    {"Number1", "ButtonAddition", "Number5"}, // 100 + 75 = 175
    {"Number1", "ButtonAddition", "Number2"}, // 100 + 50 = 150
};
constexpr int kWins = static_cast<int>(std::size(kEasyWins));

// Plays easy levels first to last (1 to kWins) from the menu, the level screen starting at
// first; afterWin's steps run on each win's results screen, before Next.
inline std::string winsScript(int first = 1, int last = kWins,
                              const std::function<std::string(int level)>& afterWin = {}) {
    std::string s = "expect-scene MainScene\nwait 1\ntap Canvas/Modes/ButtonEasy\n";
    for (int level = first; level <= last; ++level) {
        const Win& w = kEasyWins[level - 1];
        s += "tap Canvas/CanvasLevel/ButtonStart\nwait 5\n";
        s += std::string("tap Canvas/CanvasGame/PanelUserNumbers/") + w.first + "\n";
        s += std::string("tap Canvas/CanvasGame/PanelSigns/") + w.sign + "\n";
        s += std::string("tap Canvas/CanvasGame/PanelUserNumbers/") + w.second + "\n";
        s += "wait 1.6\nexpect-scene FinishNumbersGameScene\nwait 3\n";
        if (afterWin)
            s += afterWin(level);
        s += "tap Canvas/PanelButtons/ButtonNext\nexpect-scene NumbersGameScene\n";
    }
    return s;
}

inline int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

struct Queued {
    std::set<std::string> submissions; // ids
    int achievementSteps = 0;
    int total = 0; // the points the game recorded ("knownTotal")
};

// What a game's outbox and store hold, read with SQLite directly while it may run.
inline Queued readQueued(const std::filesystem::path& prefs, int* left = nullptr) {
    Queued q;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT path, body FROM outbox", -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                const std::string path = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                const auto body = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                if (path == "/v1/submissions")
                    q.submissions.insert(body["id"].get<std::string>());
                else
                    q.achievementSteps += body.value("steps", 0);
            }
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'knownTotal'", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            q.total = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        st = nullptr;
        if (left && sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM outbox", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            *left = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        st = nullptr;
    }
    sqlite3_close(db);
    return q;
}

inline int outboxLeft(const std::filesystem::path& prefs) {
    int left = -1;
    readQueued(prefs, &left);
    return left;
}

inline std::string playerOf(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / "online-account.json");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto json = nlohmann::json::parse(text, nullptr, false);
    return json.is_object() ? json.value("player", "") : "";
}

// The game on the service at url, driven by script; more: further options, as
// {"--services-ca", FILE}.
inline pid_t startGame(const std::filesystem::path& dataDir, const std::filesystem::path& script,
                       const std::string& url, const std::filesystem::path& errFile,
                       const std::vector<std::string>& more = {}) {
    std::vector<std::string> args{TARGETSIX_BINARY, "--backend", "none",          "--lang",         "en", "--data-dir",
                                  dataDir.string(), "--script",  script.string(), "--services-url", url};
    args.insert(args.end(), more.begin(), more.end());
    return childprocess::start(args, errFile);
}

} // namespace onlinegames
