/*
 * Builds a scene with the notification dialog, and on request the rate-us prompt, so that a test
 * can start it again and again and read what it shows. SetUp only registers the builder; the
 * objects come into being when startScene or startWithRecord loads the scene. What a test puts
 * into Prefs carries over from one load to the next, which is how a later start sees an earlier
 * answer. The lookups go by path, so the path constants and the names used in build() have to
 * change together.
 */
#pragma once

#include "GameFixture.h"
#include "applib/DialogNotification.h"
#include "applib/DialogRateUs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/os/RecordingLauncher.h"

#include <string>
#include <vector>

// The menu's two dialogs in a scene of their own, laid out by the paths their components
// look for; each load of the scene is one start. The wall clock is set, the platform is
// the desktop, no notification service is configured, and links are recorded, not opened.
class DialogFixture : public GameFixture {
protected:
    // One row per key with tabs between the columns, the languages named in the first row.
    // Expected captions in the tests are taken from the English column, and "#appname" is a
    // placeholder: the message "Numbers Race" turns it into "Try Numbers Race, it's free!".
    static constexpr const char* kDialogTable = "tag\ten\tes\n"
                                                "OK\tOK\tAceptar\n"
                                                "download\tDownload\tDescargar\n"
                                                "close\tClose\tCerrar\n"
                                                "later\tLater\tMás tarde\n"
                                                "no_thanks\tNo, thanks\tNo, gracias\n"
                                                "new_free_game\tNew free game!\t¡Nuevo juego gratis!\n"
                                                "msg_publicitat\tTry #appname, it's free!\tPrueba #appname\n";
    // Where the layout lets the picture grow to, in canvas units.
    static constexpr engine::Vec2 kPictureRoom{860, 560};

    void SetUp() override {
        GameFixture::SetUp();
        writeResource("string", kDialogTable);
        engine::Time::setNow(kToday);
        // The empty address is accepted and means no service, so a start fetches nothing until a
        // test configures one itself.
        ASSERT_TRUE(applib::DialogNotification::configure(""));
        // The flag is static and outlives scenes and fixtures, so it is reset here and again in
        // TearDown.
        applib::DialogNotification::shaMostrat = false;
        // The lambda holds this, so the scene may only be loaded while the fixture lives. build()
        // reads withRateUs at each load, so a test sets it before starting.
        engine::SceneManager::registerScene("Dialogs", [this](engine::Scene&) { build(); });
    }
    void TearDown() override {
        applib::DialogNotification::configure("");
        applib::DialogNotification::shaMostrat = false;
        GameFixture::TearDown();
    }

    // One start: the scene built afresh, then a frame.
    void startScene() {
        // A failing ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("Dialogs"));
        loop->frame();
    }

    // A start after the first: the dialog has been created before.
    void startWithRecord(const std::string& stored) {
        // Without this flag the dialog takes the start for its first creation and shows nothing,
        // whatever is stored.
        engine::Prefs::setInt("firts_time_open_app", 1);
        engine::Prefs::setString("text_information2", stored);
        startScene();
    }

    // By path from a root, hidden objects included.
    [[nodiscard]] static engine::GameObject* at(const std::string& path) {
        // "CanvasDialogs/DialogNotification/Body" looks up the root "CanvasDialogs" and then its
        // child "DialogNotification/Body". With no slash, substr takes the whole path and the root
        // itself is returned; a missing root gives null.
        const std::size_t slash = path.find('/');
        engine::GameObject* root = scene().find(path.substr(0, slash));
        return root && slash != std::string::npos ? root->findChild(path.substr(slash + 1)) : root;
    }
    // False both for an object hidden by itself or a parent and for a path that does not exist.
    [[nodiscard]] static bool shown(const std::string& path) {
        engine::GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    [[nodiscard]] static std::string textOf(const std::string& path) {
        engine::GameObject* o = at(path);
        // The true includes inactive objects, so a label in a hidden panel can still be read.
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>(true) : nullptr;
        return t ? t->text : "<no label>";
    }
    // The shown buttons of the notification, Button0 to Button2, by their labels.
    [[nodiscard]] static std::vector<std::string> shownButtons() {
        // A hidden button keeps its place as "-", so the index is always the button's number: kind
        // 1 gives "-", "-", "Download".
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            const std::string path = std::string(kButtons) + "/Button" + std::to_string(i);
            out.push_back(shown(path) ? textOf(path) : "-");
        }
        return out;
    }

    static constexpr const char* kBody = "CanvasDialogs/DialogNotification/Body";
    static constexpr const char* kButtons = "CanvasDialogs/DialogNotification/Body/ImageBackground/Buttons2";
    static constexpr const char* kSubtitle =
        "CanvasDialogs/DialogNotification/Body/ImageBackground/PanelVertical/PanelSubtitle";
    static constexpr const char* kMessage =
        "CanvasDialogs/DialogNotification/Body/ImageBackground/PanelVertical/TextMessage";
    static constexpr const char* kRateBody = "CanvasDialogs/DialogRateUs/Body";
    // The tests' tick constants are worked out from this day and must move with it.
    static constexpr engine::LocalDateTime kToday{2026, 12, 23, 12, 0, 0};

    bool withRateUs = false; // the scene also carries the rate-us prompt
    platform::os::RecordingLauncher launcher;

private:
    static engine::GameObject* box(const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                                   engine::Vec2 at = {}) {
        engine::GameObject* o = engine::GameObject::create(name, parent);
        o->rect.size = size;
        o->localPosition = {at.x, at.y, 0};
        return o;
    }
    static engine::ui::Text* label(engine::GameObject* o) {
        auto* t = o->addComponent<engine::ui::Text>();
        // A caption is stretched over its whole button, so it must not take the tap meant for the
        // button.
        t->raycastTarget = false;
        return t;
    }
    static void button(const std::string& name, engine::GameObject* row, float x) {
        engine::GameObject* b = box(name, row, {280, 150}, {x, 0});
        b->addComponent<engine::ui::Image>();
        b->addComponent<engine::ui::Button>();
        engine::GameObject* caption = engine::GameObject::create("Text", b);
        caption->rect.stretch = true;
        label(caption);
    }
    // The body starts inactive while its parent stays active, so the component on the parent can
    // run and decide whether to show it.
    static engine::GameObject* body(engine::GameObject* dialog) {
        engine::GameObject* b = engine::GameObject::create("Body", dialog);
        b->rect.stretch = true;
        b->addComponent<engine::ui::Image>();
        b->setActive(false);
        return b;
    }

    void build() {
        engine::GameObject* canvas = engine::GameObject::create("CanvasDialogs");
        canvas->addComponent<engine::ui::Canvas>();

        engine::GameObject* dialog = engine::GameObject::create("DialogNotification", canvas);
        dialog->rect.stretch = true;
        engine::GameObject* card = box("ImageBackground", body(dialog), {960, 1440});
        engine::GameObject* column = box("PanelVertical", card, {880, 1180});
        engine::GameObject* subtitle = box("PanelSubtitle", column, {880, 700});
        // The size given here is the limit a picture is fitted into, not the size it ends up with.
        box("ImageTitleMessage", subtitle, kPictureRoom)->addComponent<engine::ui::Image>()->raycastTarget = false;
        label(box("TextTitleMessage", subtitle, {880, 120}, {0, 290}));
        label(box("TextMessage", column, {880, 440}));
        engine::GameObject* row = box("Buttons2", card, {880, 150}, {0, -600});
        // Buttons 280 wide at steps of 300 leave gaps of 20 and fill the row's 880, from -440 to
        // 440.
        button("Button0", row, -300);
        button("Button1", row, 0);
        button("Button2", row, 300);
        // Added once its whole subtree stands, so its lookups by path find every object whenever
        // they run.
        dialog->addComponent<applib::DialogNotification>();

        if (!withRateUs)
            return;
        engine::GameObject* rate = engine::GameObject::create("DialogRateUs", canvas);
        rate->rect.stretch = true;
        engine::GameObject* rateBody = body(rate);
        engine::GameObject* rateRow = box("Buttons", box("ImageBackground", rateBody, {960, 1000}), {880, 150});
        button("ButtonRateNow", rateRow, -220);
        button("ButtonNoThanks", rateRow, 220);
        // This dialog is handed its body directly, unlike the notification dialog above.
        rate->addComponent<applib::DialogRateUs>()->body = rateBody;
    }
};
