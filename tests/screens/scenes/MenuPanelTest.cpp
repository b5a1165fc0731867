// The real menu with the shipped table and pictures: the drop-down menu, its buttons, the
// about box with the debug switch, the slide-in of the mode buttons, and the dialogs' frame.
#include "applib/AppConfig.h"
#include "applib/Appear.h"
#include "applib/ButtonDropdown.h"
#include "applib/Idioma.h"
#include "core/TextReplace.h"
#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/ui/EventSystem.h"
#include "platform/Overlay.h"
#include "platform/os/RecordingLauncher.h"
#include "screens/Scenes.h"
#include "screens/nav/AppStart.h"
#include "screens/scenes/DialogFrame.h"

#include "ServicesFixture.h"

#include <string>

namespace {

using engine::GameObject;
namespace palette = screens::ui::dialogPalette;

// Paths start at a root object of the scene. kRows ends in a slash because a button's name is
// appended to it directly.
constexpr const char* kPanel = "CanvasMenu/PanelDropdown";
constexpr const char* kOutside = "CanvasMenu/PanelOutside";
constexpr const char* kRows = "CanvasMenu/PanelDropdown/VerticalLayout/";
constexpr const char* kAbout = "CanvasAbout/DialogAbout/Body";
constexpr const char* kLanguage = "DialogChangeLanguage/Body";
constexpr const char* kHowToPlay = "CanvasHowToPlay/DialogHowToPlay/Body";
constexpr const char* kOffer = "Canvas/HowToPlayOffer/ButtonHowToPlayOffer";

// Drives the real main scene through taps and keys. SetUp() leaves the menu loaded and settled
// with the panel raised, and the helpers below find objects by path at each call, so they keep
// working after the scene is loaded again.
class MenuPanelTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The resource root has to change before the translations are forgotten and the menu is
        // loaded, so that the next lookup reads the shipped table and not one kept from an earlier
        // test.
        engine::ResourcePaths::setRoot({});
        applib::Idioma::forgetTranslationsForTests();
        // The quit request is global; one left by an earlier test would spoil the back key checks.
        engine::Application::clearQuit();
        screens::registerScenes();
        openMenu();
    }
    // The dialog frame and the log switch are global too. Opening the menu turns the switch off,
    // so it is put back on for the tests that follow.
    void TearDown() override {
        platform::overlay::setDialogFrame({});
        core::Logs::isDebug = true;
        ServicesFixture::TearDown();
    }
    // Loading the main scene a second time also plays the part of a later start of the game, since
    // the stored preferences survive it.
    void openMenu() {
        ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
        settle();
    }
    // Records a failure when the path is missing but still returns null, because a fatal assertion
    // cannot be used in a function that returns a value.
    [[nodiscard]] static GameObject* at(const std::string& path) {
        GameObject* o = scene().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // A missing object counts as not shown and records no failure, so this also suits dialogs that
    // may not exist yet. An object under a hidden parent is not shown either.
    [[nodiscard]] static bool shown(const std::string& path) {
        GameObject* o = scene().findPath(path);
        return o && o->activeInHierarchy();
    }
    // The label may sit on the object itself or below it, so the path of a button works as well as
    // that of its text.
    [[nodiscard]] static std::string textAt(const std::string& path) {
        GameObject* o = at(path);
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>() : nullptr;
        return t ? t->text : "<no label>";
    }
    [[nodiscard]] static applib::ButtonDropdown* dropdown() {
        return at(kPanel)->getComponent<applib::ButtonDropdown>();
    }
    // The panel's bottom edge, canvas units below the canvas's top edge.
    [[nodiscard]] static float panelBottom() { return -at(kPanel)->localPosition.y; }
    // The half second lets the panel finish its way down; a row tapped earlier would still be
    // moving.
    void openPanel() {
        tap(at("Canvas/ButtonMenu"));
        loop->runFor(0.5);
    }
    void pressVersion(int times) {
        for (int i = 0; i < times; ++i)
            tap(at(std::string(kAbout) + "/ImageBackground/TextVersion"));
    }
    // Returns a marker text when no toast is up, so a comparison fails with a readable message
    // instead of a crash.
    [[nodiscard]] static std::string toast() {
        GameObject* label = scene().find("CanvasToast/Toast/TextToast");
        return label ? label->getComponent<engine::ui::Text>()->text : "<no toast>";
    }
    // Needed before toast() is read for a new message, as an older toast could still be on the
    // screen. A failed assertion here leaves only this helper, not the calling test.
    void waitForToastToGo() {
        loop->runFor(4.0);
        ASSERT_EQ(scene().find("CanvasToast"), nullptr);
    }

    // Keeps the links the menu opens in openedUrls instead of handing them to the system.
    platform::os::RecordingLauncher launcher;
};

TEST_F(MenuPanelTest, TheMenuButtonLowersThePanelAndAPressOutsideOrTheBackKeyRaisesIt) {
    // The sign is turned in panelBottom(), so a raised panel is negative: 55 units above the
    // canvas's top edge. Lowered, its bottom edge is 840 units below it.
    EXPECT_EQ(panelBottom(), -55) << "raised above the top edge";
    EXPECT_FALSE(shown(kOutside));
    openPanel();
    EXPECT_EQ(panelBottom(), 840) << "lowered far enough to show all seven rows";
    EXPECT_TRUE(shown(kOutside));

    tap(at(kOutside)); // its centre lies below the panel
    loop->runFor(0.5);
    EXPECT_EQ(panelBottom(), -55);
    EXPECT_FALSE(shown(kOutside));

    openPanel();
    // The same key has two meanings, depending on the panel. Quitting is checked after a single
    // frame, before the panel has had time to rise, so the key press that closes it cannot also
    // reach the menu's back action.
    engine::Input::pushKey(engine::Key::Escape);
    loop->frame();
    EXPECT_FALSE(engine::Application::quitRequested()) << "the key closes the panel, not the game";
    loop->runFor(0.5);
    EXPECT_EQ(panelBottom(), -55);
    engine::Input::pushKey(engine::Key::Escape);
    loop->frame();
    EXPECT_TRUE(engine::Application::quitRequested()) << "with the panel up, the menu's own back action";
}

// Covers six of the seven rows; the share row opens neither a link nor a dialog and has its own
// test.
TEST_F(MenuPanelTest, EachButtonOfThePanelDoesItsJobAndRaisesThePanel) {
    struct Case {
        const char* button;
        std::string url; // the link it opens; empty: none
        const char* shows; // the dialog it shows; null: none
    };
    const Case cases[] = {
        {"ButtonRate",
         std::string("https://") + applib::AppConfig::androidStoreHost + "/store/apps/details?id=com.targetsix.game",
         nullptr},
        {"ButtonSendMail",
         std::string("mailto:") + applib::AppConfig::supportAddress + "?subject=Game%20bugs&body=", nullptr},
        {"ButtonMyAPPs", applib::AppConfig::androidDeveloperPage, nullptr},
        {"ButtonAbout", "", kAbout},
        {"ButtonLanguage", "", kLanguage},
        {"ButtonHowToPlay", "", kHowToPlay},
    };
    for (const Case& c : cases) {
        // Emptied on each pass, so that a size of 1 below means this button opened exactly one
        // link.
        launcher.openedUrls.clear();
        openPanel();
        tap(at(std::string(kRows) + c.button));
        loop->runFor(0.5);
        EXPECT_EQ(panelBottom(), -55) << c.button;
        if (c.url.empty()) {
            EXPECT_TRUE(launcher.openedUrls.empty()) << c.button;
        } else {
            ASSERT_EQ(launcher.openedUrls.size(), 1u) << c.button;
            // Only the beginning is compared, since a link may go on after it, as the mail's body
            // does.
            EXPECT_TRUE(launcher.openedUrls[0].starts_with(c.url)) << launcher.openedUrls[0];
        }
        // This compares pointers, not texts. It works because the table holds the very constants
        // listed here; a path written out again as a literal in the table need not compare equal.
        // A null in shows matches none, so all three dialogs must then be hidden.
        for (const char* dialog : {kAbout, kLanguage, kHowToPlay})
            EXPECT_EQ(shown(dialog), c.shows == dialog) << c.button << ", " << dialog;
        if (c.shows) {
            // The dialog has to go before the next pass, or it would lie over the menu button that
            // openPanel() taps.
            engine::Input::pushKey(engine::Key::Escape);
            loop->frame();
            EXPECT_FALSE(shown(c.shows)) << "the back key closes " << c.shows;
        }
    }
}

TEST_F(MenuPanelTest, ShareCopiesTheTextWithTheStoreLinkAndSaysSo) {
    // Emptied first, so the text checked below can only come from this press.
    engine::Clipboard::setText("");
    waitForToastToGo(); // the daily gift's
    openPanel();
    tap(at(std::string(kRows) + "ButtonShare"));
    EXPECT_TRUE(engine::Clipboard::text().ends_with("/store/apps/details?id=com.targetsix.game"))
        << engine::Clipboard::text();
    // The copied text is the translated sentence with #appname filled in, followed by the store
    // link, so its two ends are checked separately.
    EXPECT_TRUE(engine::Clipboard::text().starts_with(
        core::replaceAll(applib::Idioma::getText("compartir_punts"), "#appname", "Target Six")));
    EXPECT_EQ(toast(), applib::Idioma::getText("copied_to_clipboard"));
}

TEST_F(MenuPanelTest, ThePanelsLabelsFollowTheLanguage) {
    // The scene is not loaded again: labels already on the screen have to change within the next
    // frame.
    applib::Idioma::changeLanguageStatic("de");
    loop->frame();
    EXPECT_EQ(textAt(std::string(kRows) + "ButtonShare"), "Teilen");
    EXPECT_EQ(textAt(std::string(kRows) + "ButtonSendMail"), "Fehler melden");
    EXPECT_EQ(textAt(std::string(kRows) + "ButtonLanguage"), "Sprache wählen");
    EXPECT_EQ(textAt(std::string(kRows) + "ButtonHowToPlay"), "So wird gespielt");
    waitForToastToGo(); // the daily gift's, which the offer waits for
    EXPECT_EQ(textAt(kOffer), "Neu hier? So wird gespielt");
    openPanel();
    // The card's text is read only after the dialog is opened, so this also covers words shown for
    // the first time after the change of language.
    tap(at(std::string(kRows) + "ButtonHowToPlay"));
    EXPECT_EQ(textAt(std::string(kHowToPlay) + "/ImageBackground/SectionHints/TextSentence"),
              "Festgefahren? Tipps kosten Münzen.");
}

// The first start's menu offers the card; a later start does not, whether or not the offer
// was taken. The card sits over the whole menu: nothing under it takes a press.
TEST_F(MenuPanelTest, TheFirstStartOffersTheHowToPlayCardAndNoLaterStartDoes) {
    // The offer is already in the scene but inactive, which is why finding it and seeing it are
    // checked separately.
    ASSERT_NE(scene().findPath(kOffer), nullptr);
    EXPECT_FALSE(shown(kOffer)) << "the daily gift's toast covers the title, the offer waits";
    EXPECT_FALSE(shown(kHowToPlay));
    waitForToastToGo();
    ASSERT_TRUE(shown(kOffer));
    tap(at(kOffer));
    EXPECT_TRUE(shown(kHowToPlay));
    EXPECT_FALSE(shown(kOffer)) << "an offer taken is gone";
    engine::GameObject* easy = at("Canvas/Modes/ButtonEasy");
    // A ray through the easy button's position must meet something else, which shows that the card
    // takes the presses meant for the menu below.
    EXPECT_NE(engine::ui::EventSystem::raycast(engine::ui::EventSystem::screenPosition(easy)), easy);
    tap(at(std::string(kHowToPlay) + "/ImageBackground/ButtonOK"));
    EXPECT_FALSE(shown(kHowToPlay));
    EXPECT_EQ(engine::SceneManager::activeScene().name(), "MainScene");
    openMenu();
    // Here the object itself must be absent, not just hidden as it was while waiting on the first
    // start.
    EXPECT_FALSE(scene().findPath(kOffer)) << "offered once";
    // The card is still in the menu's drop-down.
    openPanel();
    tap(at(std::string(kRows) + "ButtonHowToPlay"));
    EXPECT_TRUE(shown(kHowToPlay));
}

TEST_F(MenuPanelTest, TheAboutBoxShowsTheAppAndFivePressesOnTheVersionSwitchTheDebugLog) {
    openPanel();
    tap(at(std::string(kRows) + "ButtonAbout"));
    const std::string card = std::string(kAbout) + "/ImageBackground/";
    EXPECT_EQ(textAt(card + "TextAppName"), "Target Six");
    EXPECT_EQ(textAt(card + "TextVersion"), engine::AppInfo::version());
    EXPECT_EQ(textAt(card + "TextDeveloped"), engine::AppInfo::companyName());
    EXPECT_EQ(at(card + "ImageAppLogo")->getComponent<engine::ui::Image>()->sprite->name(), "ic_launcher");
    EXPECT_EQ(textAt(card + "ButtonOK"), "OK");
    waitForToastToGo(); // the daily gift's

    // The presses below switch the log over, so the test relies on starting from off.
    ASSERT_FALSE(core::Logs::isDebug);
    pressVersion(4);
    EXPECT_FALSE(core::Logs::isDebug) << "four presses are not enough";
    // Together with the four before, this is the fifth press; the count carries over between the
    // two calls.
    pressVersion(1);
    EXPECT_TRUE(core::Logs::isDebug);
    // The default of -1 tells a key that was never stored from a stored 0, which matters when the
    // log is switched off further down.
    EXPECT_EQ(engine::Prefs::getInt(screens::App::kDebugLogKey, -1), 1);
    EXPECT_EQ(toast(), applib::Idioma::getText("debug_log_on"));
    EXPECT_TRUE(shown(kAbout)) << "the box stays open";

    // A later start keeps it on, though the build's own switch is off.
    openMenu();
    EXPECT_TRUE(core::Logs::isDebug);
    openPanel();
    tap(at(std::string(kRows) + "ButtonAbout"));
    // Any toast still up has to leave first, so that the one read below comes from these five
    // presses.
    waitForToastToGo();
    // Five more presses switch the log back off, so the count starts afresh after each switch.
    pressVersion(5);
    EXPECT_FALSE(core::Logs::isDebug);
    EXPECT_EQ(engine::Prefs::getInt(screens::App::kDebugLogKey, -1), 0);
    EXPECT_EQ(toast(), applib::Idioma::getText("debug_log_off"));
    openMenu();
    EXPECT_FALSE(core::Logs::isDebug);

    tap(at(card + "ButtonOK"));
    EXPECT_FALSE(shown(kAbout));
}

TEST_F(MenuPanelTest, TheModeButtonsSlideInToTheirPlacesAndTheSlideThenEnds) {
    // Loaded directly rather than through openMenu(), because settle() would let the slide run on
    // before it can be measured.
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    GameObject* easy = at("Canvas/Modes/ButtonEasy");
    GameObject* insane = at("Canvas/Modes/ButtonInsane");
    loop->runFor(0.1);
    EXPECT_GT(easy->localPosition.x, 100) << "coming in from the right";
    // Both buttons travel the same way, so the one further right has covered less of its path.
    EXPECT_GT(insane->localPosition.x, easy->localPosition.x) << "the lower ones later";
    loop->runFor(1.5);
    for (const char* name : {"ButtonEasy", "ButtonMedium", "ButtonHard", "ButtonInsane"}) {
        GameObject* o = at(std::string("Canvas/Modes/") + name);
        EXPECT_EQ(o->localPosition.x, 0) << name;
        // The component that moves the button must remove itself at the end; one left behind could
        // go on setting the position.
        EXPECT_EQ(o->getComponent<applib::Appear>(), nullptr) << name << ": the slide has ended";
    }
}

// Every dialog of the menu in the one frame: its panel, labels and buttons, and the shade.
TEST_F(MenuPanelTest, TheMenusDialogsWearTheOneFrame) {
    struct Case {
        const char* body;
        const char* panel;
        const char* label;
        const char* open; // what opens it
    };
    const Case cases[] = {
        {kAbout, "CanvasAbout/DialogAbout/Body/ImageBackground",
         "CanvasAbout/DialogAbout/Body/ImageBackground/TextAppName", "ButtonAbout"},
        {kLanguage, "DialogChangeLanguage/Body/ImageBackground", "DialogChangeLanguage/Body/ImageBackground/TextTitle",
         "ButtonLanguage"},
        {kHowToPlay, "CanvasHowToPlay/DialogHowToPlay/Body/ImageBackground",
         "CanvasHowToPlay/DialogHowToPlay/Body/ImageBackground/TextTitle", "ButtonHowToPlay"},
    };
    for (const Case& c : cases) {
        openPanel();
        tap(at(std::string(kRows) + c.open));
        EXPECT_EQ(at(c.body)->getComponent<engine::ui::Image>()->color, palette::shade) << c.body;
        EXPECT_EQ(at(c.panel)->getComponent<engine::ui::Image>()->color, palette::panel) << c.body;
        EXPECT_EQ(at(c.label)->getComponent<engine::ui::Text>()->color, palette::text) << c.label;
        EXPECT_EQ(at(c.panel)->localScale, (engine::Vec3{1, 1, 1})) << c.body;
        // Closes the dialog, so that its shade does not take the next pass's tap on the menu
        // button.
        engine::Input::pushKey(engine::Key::Escape);
        loop->frame();
    }
    // The language buttons keep the dialog's own colours, the current one marked, and the
    // frame's label colour, which reads on both.
    applib::Idioma::changeLanguageStatic("hu");
    openPanel();
    tap(at(std::string(kRows) + "ButtonLanguage"));
    const std::string grid = "DialogChangeLanguage/Body/ImageBackground/GridLayout/";
    // Hungarian was chosen just above, so its button carries the mark, while the Spanish one
    // stands for the others and stays white.
    EXPECT_EQ(at(grid + "ButtonHU")->getComponent<engine::ui::Button>()->colors.normalColor, palette::button);
    EXPECT_EQ(at(grid + "ButtonES")->getComponent<engine::ui::Button>()->colors.normalColor, engine::Color::white());
    for (const char* b : {"ButtonHU/Text", "ButtonES/Text"})
        EXPECT_EQ(at(grid + b)->getComponent<engine::ui::Text>()->color, palette::buttonText) << b;
}

// The boards are not part of the menu's own dialogs, so their colours are checked apart from the
// table above.
TEST_F(MenuPanelTest, TheServicesBoardsWearTheFrameToo) {
    ASSERT_TRUE(shown("Canvas/SignIn/PanelSignIn")) << "signed in by itself";
    tap(at("Canvas/SignIn/PanelSignIn/ButtonLeaderBoard"));
    settle();
    // The boards hang from their own root, so their parts are looked up from there with
    // findChild() and not by a path through the scene. The root is tested for null first because
    // every check below goes through it.
    GameObject* root = platform::gameservices::GameServicesScreens::root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getComponent<engine::ui::Image>()->color, palette::shade);
    EXPECT_EQ(root->findChild("Panel")->getComponent<engine::ui::Image>()->color, palette::panel);
    EXPECT_EQ(root->findChild("Panel/Title")->getComponent<engine::ui::Text>()->color, palette::text);
    // A board's row is a button with its value as a child label, so it needs the button colour for
    // itself and the plain text colour for the value; the close button's label uses buttonText
    // instead.
    EXPECT_EQ(root->findChild("Panel/BoardEasy")->getComponent<engine::ui::Button>()->colors.normalColor,
              palette::button);
    EXPECT_EQ(root->findChild("Panel/BoardEasy/Value")->getComponent<engine::ui::Text>()->color, palette::text);
    EXPECT_EQ(root->findChild("Panel/ButtonClose/Text")->getComponent<engine::ui::Text>()->color, palette::buttonText);
}

} // namespace
