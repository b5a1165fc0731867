/*
 * Drives a drop-down menu panel and an about box through taps and frames, and checks where the
 * panel stands, what its buttons open and what the labels say. build() lays out a fresh scene,
 * runs one frame so that the component starts, and hands the new panel to the test launcher, which
 * notes links instead of opening them. The panel moves between two heights, 55 raised and -725
 * lowered, which are 780 apart like the panel's own height. Its isOpen starts true and flips with
 * a move, so the tests read it to tell that a press moved the panel.
 */
#include "applib/ButtonDropdown.h"

#include "applib/Motion.h"

#include "GameFixture.h"
#include "applib/AppConfig.h"
#include "applib/DialogAbout.h"
#include "applib/TextScript.h"
#include "engine/Clipboard.h"
#include "engine/SmoothDamp.h"
#include "platform/os/Launcher.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using applib::ButtonDropdown;
using engine::GameObject;

// Tab-separated: the first row names the columns, and each later row holds a tag, its English text
// and its Spanish text. The tests compare labels and shared text with these cells, so a changed
// cell needs its expectation changed too.
const char* const kMenuTable = "tag\ten\tes\n"
                               "share\tShare\tCompartir\n"
                               "rate_now\tRate now\tValorar ahora\n"
                               "send_bug\tReport a bug\tInformar de un error\n"
                               "my_apps\tMore games\tMás juegos\n"
                               "about\tAbout\tAcerca de\n"
                               "choose_language\tChoose language\tElegir idioma\n"
                               "OK\tOK\tAceptar\n"
                               "compartir_punts\tI play #appname. Beat me!\tJuego a #appname. ¡Supérame!\n"
                               "copied_to_clipboard\tCopied to the clipboard\tCopiado al portapapeles\n";

// Records each link with the panel's toggle state when it was opened, to tell that the
// panel moved before the link went out.
class WatchingLauncher final : public platform::os::Launcher {
public:
    // The launcher installs itself for its own lifetime and clears the installation when
    // destroyed, so no pointer to a dead object stays behind. Copying is deleted because a copy's
    // destructor would uninstall the original.
    WatchingLauncher() { install(this); }
    ~WatchingLauncher() override { install(nullptr); }
    WatchingLauncher(const WatchingLauncher&) = delete;
    WatchingLauncher& operator=(const WatchingLauncher&) = delete;

    // Both lists grow together, so entry i of isOpenThen belongs to entry i of opened. Without a
    // panel the entry is nullopt, which equals neither true nor false and so cannot pass for a
    // real state.
    bool openUrl(std::string_view url) override {
        opened.emplace_back(url);
        isOpenThen.push_back(dropdown ? std::optional<bool>(dropdown->isOpen) : std::nullopt);
        return true;
    }
    bool startIntent(const platform::os::Intent&) override { return false; }
    platform::os::LaunchQuery queryLaunchIntent(std::string_view) override { return {}; }
    // Sharing is refused, as intents are, and the share test then expects the text on the
    // clipboard.
    bool shareText(std::string_view) override { return false; }

    ButtonDropdown* dropdown = nullptr;
    std::vector<std::string> opened;
    std::vector<std::optional<bool>> isOpenThen;
};

// The panel's vertical position after each of its slide steps.
class SlideRecorder final : public engine::Component {
public:
    // fixedUpdate follows this pointer without a check, so it must be set before the first fixed
    // step; build() does so while the scene is being made.
    ButtonDropdown* dropdown = nullptr;
    std::vector<float> steps;
    void fixedUpdate() override {
        if (dropdown->move)
            steps.push_back(dropdown->panelDropdown->localPosition.y);
    }
};

// What a test varies in the scene. Designated initialisers leave the other fields at their
// defaults, so {.isMoviment = true} still gets six buttons and both dialogs. They must be written
// in the order of the fields, so reordering these breaks the callers.
struct Layout {
    bool isMoviment = false;
    std::vector<std::string> buttons{"ButtonShare",  "ButtonRate",  "ButtonSendMail",
                                     "ButtonMyAPPs", "ButtonAbout", "ButtonLanguage"};
    bool dialogs = true; // "DialogAbout" and "DialogChangeLanguage" are in the scene
};

class ButtonDropdownTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Written before any build(), since the labels take their texts from this table.
        writeResource("string", kMenuTable);
    }

    // The panel as a scene lays it out: the component on the panel, its buttons in
    // "VerticalLayout", each with a label carrying a TextScript.
    void build(const Layout& layout) {
        load("Menu", [this, layout](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* panel = GameObject::create("PanelDropdown", canvas);
            panel->rect.size = {600, 780};
            panel->localPosition = {-120, 300, 0};
            GameObject* column = GameObject::create("VerticalLayout", panel);
            column->rect.stretch = true;
            // Rows are 120 apart and 100 high, which leaves a gap of 20 so that a tap at a
            // button's middle cannot touch its neighbour. Six buttons run from 300 down to -300.
            float y = 300;
            for (const std::string& name : layout.buttons) {
                GameObject* b = GameObject::create(name, column);
                b->rect.size = {560, 100};
                b->localPosition = {0, y, 0};
                y -= 120;
                b->addComponent<engine::ui::Image>();
                b->addComponent<engine::ui::Button>();
                GameObject* label = GameObject::create("Text", b);
                // The label lies over its button; taken out of raycasts, it leaves the tap to the
                // button.
                label->addComponent<engine::ui::Text>()->raycastTarget = false;
                label->addComponent<applib::TextScript>();
            }
            dropdown = panel->addComponent<ButtonDropdown>([&](ButtonDropdown& d) {
                d.panelDropdown = panel;
                d.isMoviment = layout.isMoviment;
            });
            recorder = panel->addComponent<SlideRecorder>();
            recorder->dropdown = dropdown;
            if (layout.dialogs)
                for (const char* name : {"DialogAbout", "DialogChangeLanguage"}) {
                    GameObject* dialog = GameObject::create(name);
                    // Only the Body starts hidden. The dialog object around it stays active, so
                    // showing the Body is enough to make bodyShown() true.
                    GameObject::create("Body", dialog)->setActive(false);
                }
        });
        loop->frame(); // the component starts
        // Each build makes a new panel, so the launcher's pointer has to be renewed before a test
        // taps anything.
        launcher.dropdown = dropdown;
    }

    [[nodiscard]] float panelY() const { return dropdown->panelDropdown->localPosition.y; }
    [[nodiscard]] static GameObject* button(const std::string& name) {
        return scene().findPath("Canvas/PanelDropdown/VerticalLayout/" + name);
    }
    // Looks at the whole chain of parents, so a Body that is switched on under a hidden dialog
    // does not count as shown. A dialog that is not in the scene gives false.
    [[nodiscard]] static bool bodyShown(const char* dialog) {
        GameObject* body = scene().findPath(std::string(dialog) + "/Body");
        return body && body->activeInHierarchy();
    }

    WatchingLauncher launcher;
    ButtonDropdown* dropdown = nullptr;
    SlideRecorder* recorder = nullptr;
};

TEST_F(ButtonDropdownTest, WithReducedMotionTheSlidingPanelJumpsToEachEndAndStays) {
    applib::Motion::setReduced(true);
    build({.isMoviment = true});
    // The panel starts raised, so the first move lowers it. Three moves, an odd number, leave it
    // at -725, where the sliding move after the loop begins.
    for (const float end : {-725.f, 55.f, -725.f}) {
        dropdown->MovePanel();
        EXPECT_EQ(panelY(), end) << "at the end at once";
        loop->runFrames(30);
        EXPECT_EQ(panelY(), end) << "and held there";
    }
    EXPECT_TRUE(recorder->steps.empty()) << "no slide begins";
    applib::Motion::setReduced(false);
    dropdown->MovePanel();
    EXPECT_EQ(panelY(), -725) << "the slide is back: it starts from the end it leaves";
    // Sixty frames leave the slide time to finish, and the comparison is exact: the panel must
    // rest on 55, not merely near it.
    loop->runFrames(60);
    EXPECT_EQ(panelY(), 55);
}

TEST_F(ButtonDropdownTest, WithoutTheSlideThePanelJumpsBetweenItsEnds) {
    build({.isMoviment = false});
    // The scene laid the panel out at 300, so 55 shows that the start itself put it in place.
    EXPECT_EQ(panelY(), 55) << "raised at start";
    EXPECT_TRUE(dropdown->isOpen);
    dropdown->MovePanel();
    EXPECT_EQ(panelY(), -725);
    dropdown->MovePanel();
    EXPECT_EQ(panelY(), 55);
    EXPECT_EQ(dropdown->panelDropdown->localPosition.x, -120) << "the ends keep the panel's horizontal place";
    // Gives a slide time to show itself, had the move started one.
    for (int i = 0; i < 30; ++i)
        loop->frame();
    EXPECT_EQ(panelY(), 55) << "no slide without isMoviment";
}

TEST_F(ButtonDropdownTest, TheSlideLowersThePanelInSeventeenFixedStepsWithoutOvershoot) {
    build({.isMoviment = true});
    // Puts the panel on its raised end first, so that the jump at the start of the move covers no
    // distance and the first step is measured from 55.
    dropdown->panelDropdown->localPosition.y = 55;
    dropdown->MovePanel();
    EXPECT_EQ(panelY(), 55) << "it jumps to the end it leaves, where it is";
    // Counts recorded steps and not frames, so the indices below hold however many fixed steps a
    // frame contains. The panel arrives at step 17, yet 20 are awaited: the extra ones show that
    // it does not run past the end. The loop relies on move staying set that long.
    while (recorder->steps.size() < 20)
        loop->frame();
    const std::vector<float>& y = recorder->steps;
    // The first step covers 49.5 of the 780 units. Index 0 is step 1, so y[15] is the sixteenth
    // and y[16] the seventeenth.
    EXPECT_NEAR(y[0], 5.5, 0.01);
    EXPECT_GT(y[15], -724.9) << "sixteen steps do not reach the end";
    EXPECT_NEAR(y[16], -725, 0.001);
    for (std::size_t i = 0; i < y.size(); ++i)
        EXPECT_GE(y[i], -725) << "step " << i + 1 << " passed the end";
    EXPECT_FALSE(dropdown->isOpen);

    // Without this the seventeen steps awaited next would be there already, left from the way
    // down.
    recorder->steps.clear();
    dropdown->MovePanel();
    while (recorder->steps.size() < 17)
        loop->frame();
    EXPECT_NEAR(recorder->steps.back(), 55, 0.001) << "and back up the same way";
}

TEST_F(ButtonDropdownTest, CloseMenuHidesWithoutTheSlideAndTogglesWithIt) {
    build({.isMoviment = false});
    // One move makes isOpen false, so a close that also flipped it would show as true below.
    dropdown->MovePanel();
    dropdown->closeMenu();
    EXPECT_FALSE(dropdown->panelDropdown->activeSelf());
    EXPECT_FALSE(dropdown->isOpen) << "hiding leaves the toggle as it was";

    build({.isMoviment = true});
    dropdown->closeMenu();
    EXPECT_FALSE(dropdown->isOpen) << "the first close lowers, as the first move does";
    dropdown->closeMenu();
    EXPECT_TRUE(dropdown->isOpen);
    EXPECT_TRUE(dropdown->panelDropdown->activeSelf());
}

TEST_F(ButtonDropdownTest, EachButtonMovesThePanelThenDoesItsJob) {
    // One row for each button but share, which has its own test: the start of the link it opens,
    // or the dialog it shows.
    struct Case {
        const char* button;
        std::string url; // empty: no link
        const char* shows; // the dialog whose Body it shows, or null
    };
    const std::string link =
        std::string("https://") + applib::AppConfig::androidStoreHost + "/store/apps/details?id=com.targetsix.game";
    const Case cases[] = {
        {"ButtonRate", link, nullptr},
        {"ButtonSendMail", std::string("mailto:") + applib::AppConfig::supportAddress, nullptr},
        {"ButtonMyAPPs", applib::AppConfig::androidDeveloperPage, nullptr},
        {"ButtonAbout", "", "DialogAbout"},
        {"ButtonLanguage", "", "DialogChangeLanguage"},
    };
    for (const Case& c : cases) {
        // A fresh scene for each case puts isOpen back to true and hides both dialogs again. The
        // launcher outlives the scenes, so its lists are cleared by hand.
        build({.isMoviment = false});
        launcher.opened.clear();
        launcher.isOpenThen.clear();
        tap(button(c.button));
        EXPECT_FALSE(dropdown->isOpen) << c.button << ": the panel moved";
        if (c.url.empty()) {
            EXPECT_TRUE(launcher.opened.empty()) << c.button;
        } else {
            ASSERT_EQ(launcher.opened.size(), 1u) << c.button;
            // Only the beginning is compared, so a link may carry more after it, such as a subject
            // behind a mail address.
            EXPECT_TRUE(launcher.opened[0].starts_with(c.url)) << c.button << " opened " << launcher.opened[0];
            EXPECT_EQ(launcher.isOpenThen[0], std::optional<bool>(false)) << c.button << ": moved before the link";
        }
        // Both dialogs are checked in each case, so one opened by the wrong button is noticed. A
        // null shows is tested before it is made into a string and expects both to stay hidden.
        for (const char* dialog : {"DialogAbout", "DialogChangeLanguage"})
            EXPECT_EQ(bodyShown(dialog), c.shows && std::string(c.shows) == dialog) << c.button << ", " << dialog;
    }
}

TEST_F(ButtonDropdownTest, ShareMovesThePanelAndCopiesTheSharedTextOnTheDesktop) {
    build({.isMoviment = false});
    // Emptied so that text left by something earlier cannot satisfy the comparison.
    engine::Clipboard::setText("");
    tap(button("ButtonShare"));
    EXPECT_FALSE(dropdown->isOpen);
    EXPECT_EQ(engine::Clipboard::text(), std::string("I play Target Six. Beat me! https://") +
                                             applib::AppConfig::androidStoreHost +
                                             "/store/apps/details?id=com.targetsix.game");
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(ButtonDropdownTest, LabelsShowTheirTagsAndAMissingButtonOrDialogIsSkipped) {
    // Chosen before the build, so that the labels come up in Spanish from the start.
    applib::Idioma::saveIdioma("es");
    build({.buttons = {"ButtonRate", "ButtonAbout", "ButtonLanguage"}, .dialogs = false});
    auto label = [](const char* name) {
        return button(name)->findChild("Text")->getComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(label("ButtonRate"), "Valorar ahora");
    EXPECT_EQ(label("ButtonAbout"), "Acerca de");
    EXPECT_EQ(label("ButtonLanguage"), "Elegir idioma");
    EXPECT_EQ(dropdown->ButtonShare.get(), nullptr);
    EXPECT_NE(dropdown->ButtonRate.get(), nullptr);

    tap(button("ButtonAbout")); // no "DialogAbout" in the scene
    EXPECT_FALSE(dropdown->isOpen) << "the press still moves the panel";
    tap(button("ButtonRate"));
    EXPECT_TRUE(dropdown->isOpen);
    // The one link is from ButtonRate; the press on ButtonAbout opened nothing.
    EXPECT_EQ(launcher.opened.size(), 1u);
}

TEST_F(ButtonDropdownTest, ShowingTheMenuLetsGameTimeRunAgain) {
    engine::Time::setTimeScale(0); // a game screen paused it
    build({});
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

// --- The about box ---------------------------------------------------------------------

class DialogAboutTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::ResourcePaths::setRoot({}); // the shipped icon and table
        // Drops any translations read earlier, so that the labels are looked up in the table under
        // the root just set.
        applib::Idioma::forgetTranslationsForTests();
        applib::Idioma::saveIdioma("es");
        load("About", [this](engine::Scene&) {
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            body = GameObject::create("Body", canvas);
            body->rect.stretch = true;
            GameObject* card = GameObject::create("ImageBackground", body);
            card->rect.size = {800, 1000};
            GameObject::create("ImageAppLogo", card)->addComponent<engine::ui::Image>();
            // The text "old" matches none of the expected values, so a field the dialog failed to
            // fill is noticed.
            for (const char* name : {"TextAppName", "TextVersion", "TextDeveloped"})
                GameObject::create(name, card)->addComponent<engine::ui::Text>()->text = "old";
            GameObject* ok = GameObject::create("ButtonOK", card);
            ok->rect.size = {400, 150};
            ok->localPosition = {0, -400, 0};
            ok->addComponent<engine::ui::Image>();
            ok->addComponent<engine::ui::Button>();
            GameObject* caption = GameObject::create("Text", ok);
            caption->addComponent<engine::ui::Text>()->raycastTarget = false;
            caption->addComponent<applib::TextScript>();
            // Added after the children, so they all exist by the time the dialog looks for them.
            // The body is then hidden, and a test makes the showing itself.
            body->addComponent<applib::DialogAbout>();
            body->setActive(false);
        });
    }
    [[nodiscard]] std::vector<std::string> shown() const {
        auto* about = body->getComponent<applib::DialogAbout>();
        const auto* logo = about->imageAppLogo->sprite.get();
        return {logo ? logo->name() : "<none>", about->textAppName->text, about->textVersion->text,
                about->textDeveloped->text};
    }
    GameObject* body = nullptr;
};

TEST_F(DialogAboutTest, ShowsTheSameFourValuesEachTimeAndOkHidesIt) {
    const std::vector<std::string> expected{"ic_launcher", engine::AppInfo::productName(), engine::AppInfo::version(),
                                            engine::AppInfo::companyName()};
    // The second round shows that hiding and showing again neither loses a value nor adds to it.
    for (int showing = 1; showing <= 2; ++showing) {
        body->setActive(true);
        loop->frame();
        EXPECT_EQ(shown(), expected) << "showing " << showing;
        EXPECT_EQ(body->findChild("ImageBackground/ButtonOK/Text")->getComponent<engine::ui::Text>()->text, "Aceptar");
        tap(body->findChild("ImageBackground/ButtonOK"));
        EXPECT_FALSE(body->activeSelf()) << "showing " << showing;
    }
}

} // namespace
