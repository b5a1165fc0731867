#include "applib/DialogNotification.h"

#include "applib/AppConfig.h"
#include "applib/Idioma.h"
#include "applib/NotificationPicture.h"
#include "applib/NotificationRecord.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "core/Base64.h"
#include "core/Logs.h"
#include "core/NotificationLimits.h"
#include "core/TextLines.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/TaskWorker.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Overlay.h"
#include "platform/os/Launcher.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <functional>
#include <limits>

namespace applib {
namespace {

constexpr const char* kInformation = "text_information2";
constexpr const char* kDialogNoti = "DialogNoti";
constexpr const char* kFirstOpenApp = "firts_time_open_app";
constexpr const char* kNoMore = "NO_MORE";
// The picture id whose picture came but could not be kept: not fetched again until the
// service names another.
constexpr const char* kPictureRefused = "notification_picture_refused";

// 100-nanosecond ticks in one day.
constexpr std::int64_t kTicksPerDay = 864'000'000'000;

// The Base64 text of the largest picture kept: the PNG may be as large as a body the
// engine downloads.
constexpr std::size_t kMaxPictureText = (engine::WebRequest::kMaxBodyBytes + 2) / 3 * 4;

// Midnight of the local date, in ticks since 0001-01-01 of the proleptic Gregorian
// calendar; empty for a date the clock cannot hold.
std::optional<std::int64_t> todayTicks() {
    using namespace std::chrono;
    const engine::LocalDateTime now = engine::Time::now();
    const year_month_day day{year{now.year}, month{static_cast<unsigned>(now.month)},
                             std::chrono::day{static_cast<unsigned>(now.day)}};
    // An impossible date such as 31 February is refused here, before the conversion to days, which
    // would otherwise yield some other day.
    if (!day.ok())
        return std::nullopt;
    // Counted from 0001-01-01 as day 0, so 2 January of year 1 gives 1.
    const std::int64_t days = (sys_days{day} - sys_days{year{1} / January / 1}).count();
    // The limit is divided rather than the days multiplied, so the test itself cannot overflow. It
    // allows about 10.6 million days, while the largest year chrono holds, 32767, is almost 12
    // million days away.
    if (days > std::numeric_limits<std::int64_t>::max() / kTicksPerDay || days < 0)
        return std::nullopt;
    return days * kTicksPerDay;
}

// At least one whole day from last to today. With today above last the distance fits 64
// unsigned bits, whatever a tampered last holds.
bool aDayHasPassed(std::int64_t today, std::int64_t last) {
    // Both values are midnights when saveTicks wrote last, so the distance is in whole dates, not
    // elapsed hours: "later" pressed at 23:59 stops counting at 00:00. A clock set back to last or
    // earlier gives false, and a last of 0 gives true for any present date.
    return today > last && static_cast<std::uint64_t>(today) - static_cast<std::uint64_t>(last) >=
                               static_cast<std::uint64_t>(kTicksPerDay);
}

std::string trimmed(std::string_view text) { return std::string(core::trim(text)); }

// One value of a query: everything but the unreserved characters percent-encoded, so an
// identifier, a platform name, a language code or a version goes unchanged and nothing a
// server sent can add a key, a path or a fragment.
std::string queryValue(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The byte is taken as unsigned because the shift below indexes kDigits; a negative char would
    // index before the table.
    for (const unsigned char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // Each byte is encoded by itself, high half first: ";" (0x3B) becomes "%3B", and "é"
            // in UTF-8 (C3 A9) becomes "%C3%A9".
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// What follows "http://" or "https://"; empty when text starts with neither.
std::optional<std::string_view> afterWebScheme(std::string_view text) {
    // The result is a view into text and lives no longer than it does.
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (startsWithNoCase(text, scheme))
            return text.substr(scheme.size());
    return std::nullopt;
}

bool hasBlankOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, the bytes of a UTF-8 letter would be negative where char is signed and
        // would count as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

// "scheme://authority" of an http or https address.
std::string originOf(std::string_view url) {
    const std::size_t start = url.find("://") + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return std::string(url.substr(0, end));
}

// The address as the log shows it: user and password, if any, left out.
std::string forLog(std::string_view url) {
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos)
        return std::string(url);
    const std::size_t end = std::min(url.find_first_of("/?#", start + 3), url.size());
    const std::size_t at = url.substr(0, end).rfind('@');
    if (at == std::string_view::npos || at < start)
        return std::string(url);
    return std::string(url.substr(0, start + 3)) + "***" + std::string(url.substr(at));
}

// One line, whatever the debug switches say: outside data that was refused, a service that
// did not answer. What the service sent may be in it, so it is made printable.
void failureLine(std::string_view txt) {
    core::Logs::write(core::LogLevel::Error, "DialogN: " + notification::printable(txt));
}

// A stored record that cannot be shown, as an exception report of the dialog's object; like
// failureLine, whatever the debug switches say.
void reportRecord(std::string_view why, const engine::GameObject* dialog) {
    core::Logs::write(core::LogLevel::Exception, notification::printable(why) + " (in " + dialog->path() + ")");
}

// Fields 0 to 4: what a picture is fetched for. A picture is kept only in the record it
// was fetched for, never in one that replaced it meanwhile.
bool sameHead(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() >= 5 && b.size() >= 5 && std::equal(a.begin(), a.begin() + 5, b.begin());
}

// A 16-bit decimal integer, blanks around it and a sign allowed.
std::optional<int> parseKind(std::string_view text) {
    // The value is parsed as 32 bits and then narrowed by range, so 40000 is refused instead of
    // wrapping to a negative kind.
    const std::optional<int> value = core::parseInt32(text);
    if (!value || *value < std::numeric_limits<std::int16_t>::min() ||
        *value > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return value;
}

// The numbers are PUBLICITY, PUBLICITY_MESSAGE_FIX and PUBLICITY_MESSAGE_LINK, which are private
// to the class and out of reach of this free function. A new kind with a picture must be added
// here: both the download and the layout ask this function.
bool hasPicture(int kind) { return kind == 3 || kind == 6 || kind == 7; }

engine::ui::Text* labelOf(engine::GameObject* button) {
    return button ? button->getComponentInChildren<engine::ui::Text>(true) : nullptr;
}

// The picture address of the configured defaults: the picture host, else the service's own.
std::string defaultPictureAddress() {
    // Either address is used only when it is well formed. With neither, the result is empty, and
    // downloadImage then returns without a request.
    const std::string_view host = AppConfig::pictureHost;
    const std::string_view service = AppConfig::notificationUrl;
    if (DialogNotification::isServiceAddress(host))
        return originOf(host) + DialogNotification::kPicturePath;
    if (DialogNotification::isServiceAddress(service))
        return originOf(service) + DialogNotification::kPicturePath;
    return {};
}

} // namespace

// A default of the wrong form becomes an empty path, which downloadNotifications treats as no
// service configured.
std::string DialogNotification::pathNotification =
    DialogNotification::isServiceAddress(AppConfig::notificationUrl) ? AppConfig::notificationUrl : "";
std::string DialogNotification::URL_IMAGE = defaultPictureAddress();

bool DialogNotification::isServiceAddress(std::string_view url) {
    const auto rest = afterWebScheme(url);
    // A "?" or "#" is refused because requestAddress appends its own "?package=..." to this text;
    // a second query mark or a fragment would swallow the keys.
    if (!rest || hasBlankOrControl(url) || url.find_first_of("?#") != std::string_view::npos)
        return false;
    const std::string_view authority = rest->substr(0, rest->find('/'));
    const std::string_view host =
        authority.substr(authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    return !host.empty() && host.front() != ':';
}

bool DialogNotification::configure(std::string_view url, std::string_view pictureHost) {
    // An empty url switches off messages and pictures together; pictureHost is not looked at in
    // that case.
    if (url.empty()) {
        pathNotification.clear();
        URL_IMAGE.clear();
        return true;
    }
    if (!isServiceAddress(url))
        return false;
    std::string host;
    if (pictureHost.empty()) {
        host = originOf(url);
    } else {
        if (!isServiceAddress(pictureHost))
            return false;
        host = originOf(pictureHost);
    }
    // Both addresses are assigned only after each has passed its check, so a false result leaves
    // the earlier pair intact.
    pathNotification = std::string(url);
    URL_IMAGE = host + kPicturePath;
    return true;
}

bool DialogNotification::isWebLink(std::string_view link) {
    const auto rest = afterWebScheme(link);
    if (!rest || hasBlankOrControl(link))
        return false;
    const std::string_view authority = rest->substr(0, rest->find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    return !host.empty() && host.front() != ':';
}

void DialogNotification::awake() {
    const std::optional<std::int64_t> today = todayTicks();
    // The stored ticks are the last press of Button1, or 0, not the last showing: a message closed
    // another way can return at the next creation on the same day. With no valid date today,
    // nothing is shown.
    const bool dayPassed = today && aDayHasPassed(*today, getTicks());
    // Cleared before showDialog, which returns at once while it is set.
    shaMostrat = false;
    // The very first creation shows nothing and only records that it happened; the day test counts
    // from the second one on.
    if (!isFirstOpenApp()) {
        saveFirstOpenApp(true);
        showLogError("Dialog No Created isFirstOpenApp");
    } else if (dayPassed) {
        showDialog();
    } else {
        showLogError("Dialog No Created travelTime.Days >= 1 False");
    }
    // Started last, so showDialog has read the stored record before this fetch can replace it. It
    // runs whether or not a dialog was shown.
    startSequence(downloadNotifications());
}

std::vector<std::string> DialogNotification::JSonToArray(std::string_view text) {
    return notification::readArray(text);
}

std::vector<std::string> DialogNotification::splitStored(std::string_view stored) {
    std::vector<std::string> fields;
    for (const std::string_view field : core::splitFields(stored, ';'))
        fields.emplace_back(field);
    return fields;
}

std::string DialogNotification::joinStored(const std::vector<std::string>& fields) {
    std::string out;
    // Separators go only between fields, so an empty last field leaves a trailing one: {"7", "3",
    // ""} becomes "7;3;".
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ';';
        out += fields[i];
    }
    return out;
}

std::vector<std::string> DialogNotification::getSplitInformation() const { return splitStored(getInformation()); }

std::optional<DialogNotification::ShownRecord> DialogNotification::readRecord(const std::vector<std::string>& fields,
                                                                              std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<ShownRecord> {
        if (why)
            *why = std::move(reason);
        return std::nullopt;
    };
    if (fields.size() < 6)
        return refuse("a record to show needs 6 fields, not " + std::to_string(fields.size()));
    const std::optional<int> kind = parseKind(fields[1]);
    if (!kind)
        return refuse("the kind is not a number: \"" + fields[1] + "\"");
    ShownRecord r;
    r.id = trimmed(fields[0]);
    r.kind = *kind;
    r.package = trimmed(fields[2]);
    r.message = trimmed(fields[3]);
    r.picture = trimmed(fields[5]);
    // A record stored before answers were held to the limits may be longer than the
    // dialog holds, and laying it out would stall every start.
    const std::optional<std::size_t> length = notification::codePoints(r.message);
    if (!length || *length > core::notification::kMaxMessageChars)
        return refuse("the message is not UTF-8 text of at most " +
                      std::to_string(core::notification::kMaxMessageChars) + " characters");
    if (r.kind == PUBLICITY_MESSAGE_LINK)
        if (const std::optional<notification::LinkMessage> split = notification::splitLink(r.message))
            r.link = split->link;
    return r;
}

void DialogNotification::showDialog() {
    if (shaMostrat) {
        showLog("Dialog No Created s'ha mostrat el dialog rate us: True");
        return;
    }
    const std::vector<std::string> fields = getSplitInformation();
    // An empty or short store is an ordinary state, for example before the first successful fetch,
    // so it ends quietly. What readRecord can still refuse after this is the kind, and that is
    // reported.
    if (fields.size() < 6)
        return;
    std::string why;
    const std::optional<ShownRecord> r = readRecord(fields, &why);
    if (!r) {
        reportRecord(why, gameObject());
        return;
    }
    // A kind of 0 or below never shows. The other two tests drop a message the user has declined
    // for good and one whose package Util reports as present.
    if (r->kind > 0 && !isDontShowMore(r->id, r->package) && !Util::isAppIsntalled(r->package))
        create(r->kind, r->message, r->package, r->id, r->picture, r->link);
}

void DialogNotification::create(int MESSAGE_TYPE, const std::string& missatge, const std::string& package,
                                const std::string& message_id, const std::string& image, const std::string& url) {
    using notification::printable;
    showLog("Dialog mètode create(): \ntype: " + std::to_string(MESSAGE_TYPE) + "\nmessage: " + printable(missatge) +
            "\npackage: " + printable(package) + "\nmessage_id:" + printable(message_id) +
            "\nimage: " + printable(image));
    engine::GameObject* body = gameObject()->findChild("Body");
    if (!body)
        return;
    // Set before anything can refuse the message: a message was due at this start, so the
    // rate-us prompt keeps to its turn whether or not the message can show.
    shaMostrat = true;

    // Everything that can refuse the message is settled before anything shows.
    std::shared_ptr<const engine::Sprite> sprite;
    if (hasPicture(MESSAGE_TYPE) && !image.empty()) {
        sprite = Base64ToSprite(image);
        if (!sprite) {
            // A picture that does not decode is fetched again for the next showing.
            startSequence(downloadImage(getSplitInformation()));
            return;
        }
    }
    std::string title;
    std::string message = missatge;
    if (MESSAGE_TYPE == PUBLICITY_MESSAGE_FIX) {
        title = Idioma::getText(tags::newFreeGame);
        message = core::replaceAll(Idioma::getText(tags::msgPublicitat), "#appname", missatge);
    } else if (MESSAGE_TYPE == PUBLICITY_MESSAGE_LINK) {
        // url came from this same split (readRecord); the label shows exactly the link
        // that the main button opens.
        const std::optional<notification::LinkMessage> split = notification::splitLink(missatge);
        if (!split) {
            reportRecord("a link message needs a title, \": \" and a link: \"" + missatge + "\"", gameObject());
            return;
        }
        title = split->title;
        message = url;
    }

    engine::GameObject* picture = body->findChild("ImageBackground/PanelVertical/PanelSubtitle/ImageTitleMessage");
    engine::GameObject* titleLabel = body->findChild("ImageBackground/PanelVertical/PanelSubtitle/TextTitleMessage");
    engine::GameObject* messageLabel = body->findChild("ImageBackground/PanelVertical/TextMessage");
    engine::GameObject* titlePanel = body->findChild("ImageBackground/PanelVertical/PanelSubtitle");
    engine::GameObject* buttons[3] = {body->findChild("ImageBackground/Buttons2/Button0"),
                                      body->findChild("ImageBackground/Buttons2/Button1"),
                                      body->findChild("ImageBackground/Buttons2/Button2")};
    if (picture)
        picture->setActive(false);
    if (titlePanel)
        titlePanel->setActive(false);

    if (hasPicture(MESSAGE_TYPE)) {
        auto* pictureImage = picture ? picture->getComponent<engine::ui::Image>() : nullptr;
        if (sprite && pictureImage) {
            // The layout's rect is the room the picture has; within it, its own size.
            const engine::Vec2 room = picture->rect.size;
            pictureImage->sprite = sprite;
            pictureImage->setNativeSize();
            engine::Vec2& size = picture->rect.size;
            if (size.x > room.x || size.y > room.y) {
                const float k = std::min(room.x / size.x, room.y / size.y);
                size = {size.x * k, size.y * k};
            }
            picture->setActive(true);
        } else if (!sprite) {
            startSequence(downloadImage(getSplitInformation()));
        }
        if (titlePanel)
            titlePanel->setActive(true);
    }

    if (auto* t = titleLabel ? titleLabel->getComponent<engine::ui::Text>() : nullptr)
        t->setText(title);
    if (auto* t = messageLabel ? messageLabel->getComponent<engine::ui::Text>() : nullptr)
        t->setText(message);

    // The label tags of {Button0, Button1, Button2} by kind; a null tag hides the button.
    using Labels = std::array<const char*, 3>;
    Labels labels{nullptr, BOTO_CANCELAR, BOTO_OK}; // UPDATE, MESSAGE, PUBLICITY_MESSAGE_LINK, any other
    if (MESSAGE_TYPE == CRITICAL_UPDATE)
        labels = Labels{nullptr, nullptr, BOTO_DESCARGAR};
    else if (MESSAGE_TYPE == PUBLICITY || MESSAGE_TYPE == PUBLICITY_MESSAGE_FIX)
        labels = Labels{BOTO_NO_GRACIES, BOTO_DESPRES, BOTO_DESCARGAR};
    else if (MESSAGE_TYPE == INTERNAL_MESSAGE)
        labels = Labels{nullptr, nullptr, BOTO_OK};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (!buttons[i])
            continue;
        buttons[i]->setActive(labels[i] != nullptr);
        if (labels[i])
            if (engine::ui::Text* label = labelOf(buttons[i]))
                label->setText(Idioma::getText(labels[i]));
    }

    const engine::Ref<engine::GameObject> shown(body);
    auto hide = [shown] {
        if (engine::GameObject* b = shown.get())
            b->setActive(false);
    };
    const bool download = labels[2] == BOTO_DESCARGAR;
    const bool neverAgain = labels[0] == BOTO_NO_GRACIES;
    const int kind = MESSAGE_TYPE;
    auto on = [](engine::GameObject* button, std::function<void()> action) {
        if (auto* b = button ? button->getComponent<engine::ui::Button>() : nullptr) {
            b->onClick.removeAllListeners();
            b->onClick.addListener(std::move(action));
        }
    };
    on(buttons[2], [hide, download, kind, message_id, package, url] {
        if (download) {
            if (kind == PUBLICITY || kind == PUBLICITY_MESSAGE_FIX)
                dontShowMore(message_id, package);
            Util::goToRateApp(package);
        }
        if (kind == PUBLICITY_MESSAGE_LINK) {
            if (isWebLink(url))
                platform::os::Launcher::current().openUrl(url);
            else
                failureLine("the message's link is no http or https address; it is not opened");
        }
        hide();
    });
    on(buttons[1], [hide] {
        hide();
        saveTicks();
    });
    on(buttons[0], [hide, neverAgain, message_id, package] {
        if (neverAgain)
            dontShowMore(message_id, package);
        hide();
    });

    auto* back = body->getComponent<platform::overlay::ClosesOnBack>();
    if (!back)
        back = body->addComponent<platform::overlay::ClosesOnBack>();
    // A critical update leaves play only through its button: the back key is taken by the
    // dialog (so it neither closes it nor reaches the screen below) and does nothing.
    if (kind == CRITICAL_UPDATE)
        back->close = [] {};
    else
        back->close = hide;
    body->setActive(true);
}

std::shared_ptr<const engine::Sprite> DialogNotification::Base64ToSprite(std::string_view base64) {
    auto fail = [](const std::string& why) -> std::shared_ptr<const engine::Sprite> {
        core::Logs::write(core::LogLevel::Error, "ERROR al carregar la imatge: " + notification::printable(why));
        return nullptr;
    };
    if (base64.size() > kMaxPictureText)
        return fail("the picture's text is larger than " + std::to_string(kMaxPictureText) + " characters");
    const std::optional<std::vector<std::uint8_t>> bytes = core::Base64::decode(base64);
    if (!bytes)
        return fail("the picture is not Base64 text");
    if (bytes->size() < 24)
        return fail("the picture has " + std::to_string(bytes->size()) + " bytes, fewer than a PNG header");
    engine::ImageResult decoded = engine::Image::decode(*bytes);
    if (!decoded.image)
        return fail(decoded.error);
    return engine::Sprite::fromImage(std::move(*decoded.image), {0.5f, 0.5f});
}

std::optional<std::string> DialogNotification::Texture2DToBase64(const engine::ImageData& picture) {
    const std::vector<std::uint8_t> png = engine::Image::encodePng(picture);
    // The cap is on the PNG's bytes. Base64 turns every 3 bytes, or the remainder, into 4
    // characters, so the largest PNG accepted here gives exactly kMaxPictureText characters and
    // passes the size test when read back.
    if (png.empty() || png.size() > engine::WebRequest::kMaxBodyBytes)
        return std::nullopt;
    return core::Base64::encode(png);
}

std::string DialogNotification::requestAddress() const {
    const std::string idioma = queryValue(Idioma::getIdioma());
    std::string version = engine::AppInfo::version();
    // The dots are removed before sending: "1.2.3" goes out as "123".
    std::erase(version, '.');
    // pathNotification has no query of its own (isServiceAddress), so the "?" here is the first.
    // The language goes out under two keys, and lastDialogId is empty while nothing is stored.
    return pathNotification + "?package=" + queryValue(engine::AppInfo::identifier()) +
           "&platform=" + (debug ? std::string("NO") : queryValue(engine::AppInfo::platformName())) +
           "&language=" + idioma + "&lastDialogId=" + queryValue(getIdNotificationSaved()) +
           "&version=" + queryValue(version) + "&lang=" + idioma;
}

void DialogNotification::saveTicks() {
    // Without a valid date nothing is written and the earlier value stands.
    if (const std::optional<std::int64_t> today = todayTicks())
        engine::Prefs::setString(kDialogNoti, std::to_string(*today));
}

// Zero is the first midnight of year 1, so the day test passes at the next creation.
void DialogNotification::resetTicks() { engine::Prefs::setString(kDialogNoti, "0"); }

std::int64_t DialogNotification::getTicks() {
    const std::string text = engine::Prefs::getString(kDialogNoti, "0");
    std::int64_t ticks = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // Nothing of ours writes another value; it reads as "never".
    return ec == std::errc{} && end == text.data() + text.size() ? ticks : 0;
}

void DialogNotification::dontShowMore(std::string_view message_id, std::string_view package) {
    // The key joins prefix, package and id in the order isDontShowMore uses; the two must change
    // together. Package "com.example.app" with id "7" gives "NO_MOREcom.example.app7", so a new id
    // for the same package is shown again.
    engine::Prefs::setInt(std::string(kNoMore) + std::string(package) + std::string(message_id), 1);
}

bool DialogNotification::isDontShowMore(std::string_view message_id, std::string_view package) {
    return engine::Prefs::getInt(std::string(kNoMore) + std::string(package) + std::string(message_id), 0) == 1;
}

void DialogNotification::saveFirstOpenApp(bool opened) { engine::Prefs::setInt(kFirstOpenApp, opened ? 1 : 0); }

bool DialogNotification::isFirstOpenApp() { return engine::Prefs::getInt(kFirstOpenApp, 0) == 1; }

std::string DialogNotification::getInformation() { return engine::Prefs::getString(kInformation, ""); }

void DialogNotification::saveInformation(const std::vector<std::string>& information) {
    engine::Prefs::setString(kInformation, joinStored(information));
}

std::string DialogNotification::getIdNotificationSaved() const {
    const std::vector<std::string> fields = getSplitInformation();
    return fields.empty() ? std::string() : trimmed(fields[0]);
}

std::string DialogNotification::getPackageNameNotificationSaved() const {
    const std::vector<std::string> fields = getSplitInformation();
    return fields.size() < 3 ? std::string() : trimmed(fields[2]);
}

void DialogNotification::showLog(std::string_view txt) const {
    if (debug)
        core::Logs::info("DialogN: " + std::string(txt));
}

void DialogNotification::showLogError(std::string_view txt) const {
    if (debug)
        core::Logs::error("DialogN: " + std::string(txt));
}

engine::Sequence DialogNotification::downloadNotifications() {
    if (pathNotification.empty()) {
        core::Logs::write(core::LogLevel::Info, "DialogN: no notification service is configured");
        co_return;
    }
    const std::string address = requestAddress();
    showLog("Consulta: " + address);
    core::Logs::write(core::LogLevel::Info, forLog(address));
    const auto request = engine::WebRequest::getText(address);
    const engine::WebRequest& answer = co_await request;
    if (answer.result() == engine::WebRequest::Result::ConnectionError ||
        answer.result() == engine::WebRequest::Result::DataError) {
        failureLine("the notification service did not answer: " + answer.error());
        co_return;
    }
    const std::string& body = answer.text();
    showLog("Rebut: " + notification::printable(body));
    const bool ok = answer.status() >= 200 && answer.status() <= 299;
    if (ok && body == "[]") {
        showLog("no message");
        co_return;
    }
    std::vector<std::string> fields = JSonToArray(body);
    if (fields.empty() && body != "[]") {
        failureLine("the answer is not an array of strings (HTTP " + std::to_string(answer.status()) + ", " +
                    std::to_string(body.size()) + " bytes); the stored message stays");
        co_return;
    }
    if (const std::optional<std::string> why = notification::refusal(answer.status(), fields)) {
        failureLine(*why + "; the stored message stays");
        co_return;
    }

    const std::vector<std::string> stored = getSplitInformation();
    const std::string newId = trimmed(fields[0]);
    const std::string newPackage = trimmed(fields[2]);
    if (stored.size() >= 5) {
        const std::string oldPackage = trimmed(stored[2]);
        const std::string oldId = trimmed(stored[0]);
        if (oldPackage != newPackage || oldId != newId)
            resetTicks(); // a new message shows at the next creation, even after "later" today
        // The same message with the same picture: the picture already stored is kept, so
        // a picture host that is down now loses nothing.
        if (stored.size() >= 6 && oldPackage == newPackage && oldId == newId && stored[4] == fields[4])
            fields[5] = stored[5];
    }
    saveInformation(fields);
    showLog(notification::printable(getInformation()));
    if (hasPicture(*parseKind(fields[1])) && fields[5].empty())
        startSequence(downloadImage(fields));
}

engine::Sequence DialogNotification::downloadImage(std::vector<std::string> information) {
    // A record of 5 fields has no field for the picture, so nothing would be stored; a
    // record without a picture id has none to fetch.
    if (information.size() < 6 || URL_IMAGE.empty() || core::trim(information[4]).empty())
        co_return;
    const std::string& pictureId = information[4];
    if (engine::Prefs::getString(kPictureRefused, "") == pictureId) {
        showLog("the picture \"" + notification::printable(pictureId) + "\" was refused before; not fetched again");
        co_return;
    }
    // One fetch a picture id at a time: the showing and the fetch of one start may both ask.
    if (pictureInFlight == pictureId)
        co_return;
    pictureInFlight = pictureId;
    const std::string address = URL_IMAGE + queryValue(pictureId);
    showLog("Consulta imatge: " + address);
    // The body as it came: decoding, shrinking and encoding it are left to the task worker.
    const auto request = engine::WebRequest::getText(address);
    const engine::WebRequest& answer = co_await request;
    if (answer.result() != engine::WebRequest::Result::Success) {
        pictureInFlight.clear();
        failureLine("the picture \"" + pictureId + "\" did not come: " + answer.error());
        // Too large to receive is the picture's own fault, not the host's of the moment.
        if (answer.result() == engine::WebRequest::Result::DataError)
            engine::Prefs::setString(kPictureRefused, pictureId);
        co_return;
    }
    showLog("Rebut imatge: " + std::to_string(answer.text().size()) + " bytes");

    // The worker hands the result to this shared slot on the main thread; the sequence
    // waits for it frame by frame and ends with the dialog, the slot then left to itself.
    auto kept = std::make_shared<std::optional<notification::KeptPicture>>();
    engine::TaskWorker::post([bytes = answer.text(), kept]() -> std::function<void()> {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        notification::KeptPicture picture = notification::keepPicture(
            {data, bytes.size()}, static_cast<int>(kPictureRoom.x), static_cast<int>(kPictureRoom.y));
        return [kept, picture = std::move(picture)]() mutable { *kept = std::move(picture); };
    });
    while (!kept->has_value())
        co_await engine::nextFrame();
    pictureInFlight.clear();
    if ((*kept)->base64.empty()) {
        failureLine("the picture \"" + pictureId + "\" cannot be kept: " + (*kept)->error +
                    "; it is not fetched again");
        engine::Prefs::setString(kPictureRefused, pictureId);
        co_return;
    }
    std::vector<std::string> current = getSplitInformation();
    if (!sameHead(current, information) || current.size() < 6) {
        showLog("the picture came for a message no longer stored; it is dropped");
        co_return;
    }
    current[5] = std::move((*kept)->base64);
    saveInformation(current);
    showLog(notification::printable(getInformation()));
}

} // namespace applib
