/*
 * Turns the argument list into an Options value or one refusal message. CLI11 first stores the raw
 * text of the options, then parseOptions checks the given ones in a fixed order and copies each
 * accepted value into the result. The first failed check ends the parse, so the caller sees a
 * single reason even when several options are wrong. The helpers accept a text only as a whole, so
 * trailing characters are refused rather than dropped.
 */
#include "app/Options.h"

#include "applib/DialogNotification.h"
#include "cli/CommandLine.h"
#include "core/CharConv.h"

#include <charconv>
#include <filesystem>

namespace app {
namespace {

// Succeeds only when the number uses up the whole text: "540" passes, while "540px" stops at the
// p, leaves p short of end and fails. Empty text fails too. Callers leave out unused when this
// returns false.
template <typename T>
bool parseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = core::fromChars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// "WxH" with both sides from 64 to 8192 pixels.
std::optional<engine::Size> parseSize(const std::string& text) {
    // The split is at the first x, so "540x960x2" leaves "960x2" as the height, which parseWhole
    // refuses. A missing side, as in "x960", is refused as empty text.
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

// Checks the form only, two or three letters from a to z: "es" passes, "EN" fails on its capitals
// and "pt-BR" on its length. Whether the game has that language is not checked here.
bool isLanguageCode(const std::string& code) {
    if (code.size() < 2 || code.size() > 3)
        return false;
    for (char c : code)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

} // namespace

// The default size and the allowed values are written out by hand here, so a change to
// Options::size or to the checks in parseOptions needs the same change in this text.
std::string usage() {
    return "Usage: targetsix [options]\n"
           "  --help                 this text\n"
           "  --version              the version\n"
           "  --data-dir DIR         keep preferences and the log in DIR\n"
           "  --seed N               fix the random generator\n"
           "  --backend KIND         window (default), offscreen or none\n"
           "  --size WxH             screen size in pixels (default 540x960; without it a window\n"
           "                         opens where it was last closed)\n"
           "  --lang CODE            pose as a device whose system language is CODE (en, es, ru...)\n"
           "  --script FILE          run an automation script, then exit (non-zero on a failing step)\n"
           "  --scene NAME           open this scene first\n"
           "  --stand-in SWITCH      turn on a failure of the local game services or ad network:\n"
           "                         gameservices-refuse-signin, gameservices-fail-reports,\n"
           "                         gameservices-fail-loads, ads-fail-loads, ads-fail-shows\n"
           "  --notification-url URL the notification service (http or https, no query); \"\" for none\n"
           "  --services-url URL     the online game services (http or https, no query); \"\" for the\n"
           "                         local stand-in\n"
           "  --services-ca FILE     trust the certificates in this PEM file for the online services,\n"
           "                         in place of the system's (a service with an authority of its own)\n";
}

// Values are checked even when --help or --version is present, because run looks at those flags
// only after a successful parse: "--help --size 1x1" is refused.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
    Options o;
    auto fail = [](std::string why) { return ParsedOptions{std::nullopt, std::move(why)}; };
    // Values are kept as given and checked below, so each refusal says what was wrong.
    std::string dataDir, seed, backend, size, lang, notificationUrl, servicesUrl, servicesCa;
    CLI::App cli{"Target Six", "targetsix"};
    cli.set_help_flag(); // --help is a field the program answers, like --version
    cli.add_flag("-h,--help", o.help);
    cli.add_flag("--version", o.version);
    cli.add_option("--data-dir", dataDir);
    cli.add_option("--seed", seed);
    cli.add_option("--backend", backend);
    cli.add_option("--size", size);
    cli.add_option("--lang", lang);
    cli.add_option("--script", o.script);
    cli.add_option("--scene", o.scene);
    cli.add_option("--stand-in", o.standIns);
    cli.add_option("--notification-url", notificationUrl);
    cli.add_option("--services-url", servicesUrl);
    cli.add_option("--services-ca", servicesCa);
    // Must follow all the registrations above, since this call fills the bound variables and the
    // counts that given reads.
    if (const auto why = cli::parseQuietly(cli, args))
        return fail(*why);
    // Tells an absent option from one given an empty value, which the text alone cannot: both
    // leave the string empty.
    const auto given = [&](const char* name) { return cli.count(name) > 0; };

    if (given("--data-dir")) {
        // An empty dataDir in Options means the default folder, so an explicit empty value is
        // refused rather than taken for that.
        if (dataDir.empty())
            return fail("--data-dir needs a folder");
        o.dataDir = dataDir;
    }
    if (given("--seed")) {
        std::uint64_t value = 0;
        if (!parseWhole(seed, value))
            return fail("--seed needs a whole number, not " + seed);
        o.seed = value;
    }
    if (given("--backend")) {
        const auto kind = engine::render::Backend::parseKind(backend);
        if (!kind)
            return fail("--backend is window, offscreen or none, not " + backend);
        o.backend = *kind;
    }
    if (given("--size")) {
        const auto parsed = parseSize(size);
        if (!parsed)
            return fail("--size needs WIDTHxHEIGHT, each 64 to 8192 pixels, not " + size);
        o.size = *parsed;
        // Set even for 540x960, the default, so that an explicit size still counts as the player's
        // choice when run creates the backend.
        o.sizeGiven = true;
    }
    if (given("--lang")) {
        if (!isLanguageCode(lang))
            return fail("--lang needs a lower-case language code such as es, not " + lang);
        o.lang = lang;
    }
    if (given("--notification-url")) {
        // An empty address skips the check and is stored as a set but empty value. run then
        // configures the dialog with "", whereas an unset value leaves the configuration alone.
        if (!notificationUrl.empty() && !applib::DialogNotification::isServiceAddress(notificationUrl))
            return fail("--notification-url needs an http or https address without query or fragment, not " +
                        notificationUrl);
        o.notificationUrl = notificationUrl;
    }
    if (given("--services-url")) {
        if (!servicesUrl.empty() && !applib::DialogNotification::isServiceAddress(servicesUrl))
            return fail("--services-url needs an http or https address without query or fragment, not " + servicesUrl);
        o.servicesUrl = servicesUrl;
    }
    if (given("--services-ca")) {
        // With the error code overload a missing or unreadable path gives false instead of
        // throwing. The file's contents are not examined here.
        std::error_code error;
        if (!std::filesystem::is_regular_file(servicesCa, error))
            return fail("--services-ca needs a PEM file of certificates, not " + servicesCa);
        o.servicesCa = servicesCa;
    }
    return {o, {}};
}

} // namespace app
