#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace applib {

// The server's notification dialog. Each time it is created (awake) it may show the record
// that an earlier start fetched, then fetches the current record, and its picture, for the
// next start: a fetched record is never shown at once.
//
// A record is a list of text fields: 0 message id, 1 kind (decimal), 2 package (the app it
// concerns), 3 message, 4 picture id on the picture host, 5 the picture as Base64 of a PNG
// (filled in here once the picture is downloaded). Stored under "text_information2" joined
// with ";" and read back by splitting at every ";", so a field holding ";" shifts the
// fields after it.
//
// Outside data is checked before it is kept or used (applib/NotificationRecord.h holds the
// rules): an answer with a status other than 2xx, or that is not exactly six fields within
// the shared limits, is not stored (what was stored stays). A picture is decoded, shrunk to
// the room the dialog gives it and re-encoded on the task worker, and kept only in the
// record it was fetched for; one that cannot be kept is remembered by its id and not
// fetched again. A stored picture that does not decode keeps the dialog closed and is
// fetched again. Each such failure is one log line, outside text made printable. Query
// values and the picture id are percent-encoded, so a record cannot add keys to a request;
// a kind-7 link opens only when it is an http or https address, and the dialog shows
// exactly the link it opens.
//
// Layout below the component's object: "Body" (the whole dialog, hidden until a message
// shows) and, below Body, "ImageBackground/PanelVertical/PanelSubtitle" holding the picture
// "ImageTitleMessage" and the title "TextTitleMessage", the message
// "ImageBackground/PanelVertical/TextMessage" and the buttons
// "ImageBackground/Buttons2/Button0" ("no_thanks"), "Button1" ("later" or "close") and
// "Button2" (the main one), each with a label among its children. The picture's rect, as
// the layout gives it, is the most room it takes: a picture is shown at its own size in
// canvas units, shrunk (aspect kept) only when it is larger than that. The back key closes
// the open dialog as leaving the screen would: nothing is stored, so the message comes
// back at the next creation.
class DialogNotification final : public engine::Component {
public:
    // Set while a notification or the rate-us prompt has been shown since the dialog was
    // last created; whichever shows first keeps the other hidden.
    static inline bool shaMostrat = false;

    // The path and query the picture id is appended to, on the picture host.
    static constexpr const char* kPicturePath = "/uc?export=view&id=";
    // The most room the menu's layout gives the picture, in canvas units (one pixel each at
    // 1080 x 1920): a larger downloaded picture is kept shrunk to it.
    static constexpr engine::Vec2 kPictureRoom{860, 560};

    // The service for this run. url: an http or https address without query or fragment
    // (the request's query is appended); empty: no service, nothing is fetched.
    // pictureHost: "scheme://host[:port]" of the picture host; empty: url's own. False,
    // and nothing changed, for an address of another form. AppConfig holds the defaults.
    static bool configure(std::string_view url, std::string_view pictureHost = {});
    // Whether url may serve as the service's address (see configure).
    [[nodiscard]] static bool isServiceAddress(std::string_view url);
    [[nodiscard]] static const std::string& serviceAddress() { return pathNotification; }
    [[nodiscard]] static const std::string& pictureAddress() { return URL_IMAGE; }

    void awake() override;

    // The service's answer: a compact JSON array of strings, ["a","b",...], split at every
    // "," between quotes; no escape is decoded. Anything else, "[]" included, gives no
    // fields.
    [[nodiscard]] static std::vector<std::string> JSonToArray(std::string_view text);
    // The stored record split at ";".
    [[nodiscard]] std::vector<std::string> getSplitInformation() const;

    // What showDialog reads from a stored record's fields.
    struct ShownRecord {
        std::string id;
        int kind = 0;
        std::string package;
        std::string message;
        std::string picture; // Base64
        std::string link; // kind 7: what follows the message's first ": ", trimmed; else empty
    };
    // Empty, with the reason in why, for fewer than 6 fields, a kind that is not a 16-bit
    // decimal integer, or a message longer than the shared limit (stored before the limit).
    [[nodiscard]] static std::optional<ShownRecord> readRecord(const std::vector<std::string>& fields,
                                                               std::string* why = nullptr);
    [[nodiscard]] static std::vector<std::string> splitStored(std::string_view stored);
    [[nodiscard]] static std::string joinStored(const std::vector<std::string>& fields);

    // The stored picture as a sprite with a centred pivot, its size the decoder's reading;
    // null (one log line) for text that is not Base64, fewer than 24 bytes (less than any
    // PNG header), or bytes that are no PNG or JPEG within the engine's caps.
    [[nodiscard]] static std::shared_ptr<const engine::Sprite> Base64ToSprite(std::string_view base64);
    // A picture as Base64 of its PNG encoding; empty when it cannot be encoded or is larger
    // than the caps of a body the engine downloads.
    [[nodiscard]] static std::optional<std::string> Texture2DToBase64(const engine::ImageData& picture);
    // http or https with a host, and no blank or control character: the links a kind-7
    // message may open.
    [[nodiscard]] static bool isWebLink(std::string_view link);

private:
    friend class DialogNotificationTestAccess;

    static constexpr int CRITICAL_UPDATE = 1;
    static constexpr int UPDATE = 2;
    static constexpr int PUBLICITY = 3;
    static constexpr int INTERNAL_MESSAGE = 4;
    static constexpr int MESSAGE = 5;
    static constexpr int PUBLICITY_MESSAGE_FIX = 6;
    static constexpr int PUBLICITY_MESSAGE_LINK = 7;

    static constexpr const char* BOTO_OK = "OK";
    static constexpr const char* BOTO_DESCARGAR = "download";
    static constexpr const char* BOTO_CANCELAR = "close";
    static constexpr const char* BOTO_DESPRES = "later";
    static constexpr const char* BOTO_NO_GRACIES = "no_thanks";

    static std::string pathNotification;
    static std::string URL_IMAGE; // ends in kPicturePath

    // A developer switch: this dialog's own log lines, and "NO" as the platform.
    bool debug = false;
    std::string pictureInFlight; // the picture id being fetched; empty when none

    void showDialog();
    void create(int MESSAGE_TYPE, const std::string& missatge, const std::string& package,
                const std::string& message_id, const std::string& image, const std::string& url);

    [[nodiscard]] std::string requestAddress() const;

    static void saveTicks();
    static void resetTicks();
    [[nodiscard]] static std::int64_t getTicks();
    static void dontShowMore(std::string_view message_id, std::string_view package);
    [[nodiscard]] static bool isDontShowMore(std::string_view message_id, std::string_view package);
    static void saveFirstOpenApp(bool opened);
    [[nodiscard]] static bool isFirstOpenApp(); // true once the dialog has been created before
    [[nodiscard]] static std::string getInformation();
    static void saveInformation(const std::vector<std::string>& information);
    [[nodiscard]] std::string getIdNotificationSaved() const;
    [[nodiscard]] std::string getPackageNameNotificationSaved() const;

    void showLog(std::string_view txt) const;
    void showLogError(std::string_view txt) const;

    engine::Sequence downloadNotifications();
    engine::Sequence downloadImage(std::vector<std::string> information);
};

} // namespace applib
