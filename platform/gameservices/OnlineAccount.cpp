/*
 * Keeps the account as one JSON object with three string fields. load takes it in steps: read,
 * parse, check the shape, then compare the service, and only a failed shape check moves the file.
 * save works through a neighbouring ".new" file, and its steps must keep their order: write,
 * fsync, close, rename, then sync the folder.
 */
#include "platform/gameservices/OnlineAccount.h"

#include "core/Logs.h"
#include "engine/SqliteStore.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::gameservices {
namespace {

// Capital A to F fail the check. The cast is needed because isdigit is undefined for a negative
// char.
bool hexOfLength(const std::string& text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Logs the reason but none of the file's content, which may hold the secret.
void keepAside(const std::filesystem::path& file, const std::string& why) {
    std::filesystem::path aside = file;
    aside += engine::SqliteStore::asideSuffix();
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    core::Logs::write(core::LogLevel::Error,
                      "online account " + file.string() + " is unusable (" + why + "); " +
                          (ec ? "it could not be moved aside" : "moved it to " + aside.string()));
}

} // namespace

bool OnlineAccount::wellFormed() const { return hexOfLength(player, 32) && hexOfLength(secret, 64); }

std::optional<OnlineAccount> OnlineAccount::load(const std::filesystem::path& file, const std::string& service) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    // With exceptions off, bad text gives a discarded value. is_object is then false, the account
    // stays empty, and wellFormed fails on length 0.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    OnlineAccount account;
    // is_object comes first because value throws on other types; a missing key yields null, which
    // is no string.
    if (json.is_object() && json.value("service", nlohmann::json()).is_string() &&
        json.value("player", nlohmann::json()).is_string() && json.value("secret", nlohmann::json()).is_string()) {
        account.service = json["service"].get<std::string>();
        account.player = json["player"].get<std::string>();
        account.secret = json["secret"].get<std::string>();
    }
    if (!account.wellFormed()) {
        keepAside(file, "not an account");
        return std::nullopt;
    }
    // Another service's account is sound, so its file stays in place.
    if (account.service != service)
        return std::nullopt;
    return account;
}

bool OnlineAccount::save(const std::filesystem::path& file) const {
    const std::string text = nlohmann::json{{"service", service}, {"player", player}, {"secret", secret}}.dump() + "\n";
    std::filesystem::path temporary = file;
    temporary += ".new";
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Created 0600 from the start: the secret is never readable by others, not even briefly.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // open applies its mode only to a file it creates, so a leftover ".new" file needs this.
    bool ok = ::fchmod(fd, 0600) == 0;
    // write may take only part: of 150 bytes perhaps 100, then the other 50 from done.
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    // The call stands before "&& ok" so that close runs even after a failed write.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        std::filesystem::rename(temporary, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // The rename is only lasting once the folder is synced too.
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace platform::gameservices
