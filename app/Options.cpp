#include "app/Options.h"

#include "applib/DialogNotification.h"

#include <algorithm>
#include <charconv>

namespace app {
namespace {

template <typename T>
bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// "WxH" with both sides from 64 to 8192 pixels.
std::optional<engine::Size> parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    engine::Size s;
    if (!parseWhole(text.substr(0, x), s.w) || !parseWhole(text.substr(x + 1), s.h))
        return std::nullopt;
    if (s.w < 64 || s.h < 64 || s.w > 8192 || s.h > 8192)
        return std::nullopt;
    return s;
}

bool isLanguageCode(const std::string& code) {
    if (code.size() < 2 || code.size() > 3)
        return false;
    for (char c : code)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

} // namespace

std::string usage() {
    return "Usage: targetsix [options]\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "  --data-dir DIR         keep preferences and the log in DIR\n"
           "  --seed N               fix the random generator\n"
           "  --backend KIND         window (default), offscreen or none\n"
           "  --size WxH             screen size in pixels (default 540x960)\n"
           "  --lang CODE            pose as a device whose system language is CODE (en, es, ru...)\n"
           "  --script FILE          run an automation script, then exit (non-zero on a failing step)\n"
           "  --scene NAME           open this scene first\n"
           "  --stand-in SWITCH      turn on a failure of the local game services or ad network:\n"
           "                         gameservices-refuse-signin, gameservices-fail-reports,\n"
           "                         gameservices-fail-loads, ads-fail-loads, ads-fail-shows\n"
           "  --notification-url URL the notification service (http or https, no query); \"\" for none\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        static const char* const kWithValue[] = {"--data-dir", "--seed",     "--backend",
                                                 "--size",     "--lang",     "--script",
                                                 "--scene",    "--stand-in", "--notification-url"};
        if (std::find(std::begin(kWithValue), std::end(kWithValue), a) == std::end(kWithValue))
            return fail("unknown option " + a);
        if (i + 1 >= args.size())
            return fail(a + " needs a value");
        const std::string& v = args[++i];
        if (a == "--data-dir") {
            if (v.empty())
                return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--seed") {
            std::uint64_t seed = 0;
            if (!parseWhole(v, seed))
                return fail("--seed needs a whole number, not " + v);
            o.seed = seed;
        } else if (a == "--backend") {
            const auto kind = engine::render::Backend::parseKind(v);
            if (!kind)
                return fail("--backend is window, offscreen or none, not " + v);
            o.backend = *kind;
        } else if (a == "--size") {
            const auto size = parseSize(v);
            if (!size)
                return fail("--size needs WIDTHxHEIGHT, each 64 to 8192 pixels, not " + v);
            o.size = *size;
        } else if (a == "--lang") {
            if (!isLanguageCode(v))
                return fail("--lang needs a lower-case language code such as es, not " + v);
            o.lang = v;
        } else if (a == "--script") {
            o.script = v;
        } else if (a == "--scene") {
            o.scene = v;
        } else if (a == "--stand-in") {
            o.standIns.push_back(v);
        } else if (a == "--notification-url") {
            if (!v.empty() && !applib::DialogNotification::isServiceAddress(v))
                return fail("--notification-url needs an http or https address without query or fragment, not " + v);
            o.notificationUrl = v;
        }
    }
    return {o, {}};
}

} // namespace app
