// Labels from tags, the flag of the language, the language dialog and the switch between
// them: on a headless game, pressed through the real input path.
#include "applib/DialogChangeLanguage.h"
#include "applib/FlagChoosser.h"
#include "applib/TextScript.h"
#include "applib/TextScriptNew.h"

#include "GameFixture.h"

#include <array>

namespace {

using applib::DialogChangeLanguage;
using applib::FlagChoosser;
using applib::Idioma;
using applib::TextScript;
using applib::TextScriptNew;
using engine::Color;
using engine::GameObject;

// Tab-separated, one row per tag, with the language codes in the header row. Only en, es, ca and
// ru have a column, so the tests that save hu, nl or xx look at the flag alone and read no text.
// Each English word begins with a capital, which is what makes a lowered second piece visible:
// "Best" and "Score" join as "Best score".
constexpr const char* kLanguageTable = "tag\ten\tes\tca\tru\n"
                                       "title\tChoose Level\tElige Nivel\tTria Nivell\tВыбор Уровня\n"
                                       "best\tBest\tMejor\tMillor\tЛучший\n"
                                       "score\tScore\tPuntuación\tPuntuació\tСчёт\n";

// The ten codes in the dialog's order of buttons.
constexpr std::array<const char*, 10> kCodes{"es", "en", "fr", "pt", "it", "de", "ca", "hu", "ru", "nl"};

// Shifts each character by the distance between 'a' and 'A', so it holds only for lower-case ASCII
// letters: "es" gives "ES". The result is the ending of a button's name, as in "ButtonES".
std::string upperCode(const char* code) {
    std::string s(code);
    for (char& c : s)
        c = static_cast<char>(c - 'a' + 'A');
    return s;
}

class LanguageChoiceTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        writeResource("string", kLanguageTable);
        // Ten separate Sprite objects of the same single pixel. The tests compare the shared
        // pointers, so the flags differ by identity and not by picture.
        for (std::size_t i = 0; i < flags.size(); ++i) {
            auto pixels = std::make_shared<const engine::ImageData>(engine::ImageData{1, 1, {0, 0, 0, 255}});
            flags[i] =
                std::make_shared<const engine::Sprite>(pixels, engine::Vec2{0.5f, 0.5f}, "flag" + std::to_string(i));
        }
    }

    // Makes a tagged camera as well as the canvas but returns only the canvas, the parent for
    // everything a test wants to press. It creates objects in the scene being built, so call it
    // from inside a load() builder.
    static GameObject* canvas() {
        GameObject* camera = GameObject::create("Main Camera");
        camera->tag = "MainCamera";
        camera->addComponent<engine::Camera>();
        GameObject* root = GameObject::create("Canvas");
        root->addComponent<engine::ui::Canvas>();
        return root;
    }

    // The text takes no raycasts, so a caption lying over a button does not catch the tap meant
    // for the button.
    static engine::ui::Text* label(GameObject* parent, const std::string& name, const std::string& text) {
        GameObject* o = GameObject::create(name, parent);
        auto* t = o->addComponent<engine::ui::Text>();
        t->text = text;
        t->raycastTarget = false;
        return t;
    }

    // The tag is set after the component is added. Inside a load() builder that is early enough,
    // as the component is not awake yet; on a live scene the script could run with an empty tag.
    static TextScript* scripted(GameObject* o, const char* tag) {
        auto* s = o->addComponent<TextScript>();
        s->tagName = tag;
        return s;
    }

    // The dialog as a scene lays it out: "DialogChangeLanguage/Body" holding the component,
    // the buttons in "ImageBackground/GridLayout", Body hidden. codes: the buttons it has.
    static GameObject* dialog(GameObject* canvas, const std::vector<std::string>& codes) {
        // The names come from the constants of FlagChoosser, while languageButton() and the tests
        // spell the same path out as text. A change of either constant has to be followed there,
        // or the lookups find nothing.
        GameObject* root = GameObject::create(FlagChoosser::kDialogName, canvas);
        root->rect.stretch = true;
        GameObject* body = GameObject::create(FlagChoosser::kDialogBody, root);
        body->rect.stretch = true;
        body->addComponent<DialogChangeLanguage>()->colorActualLanguage = kCurrent;
        GameObject* card = GameObject::create("ImageBackground", body);
        card->rect.size = {1000, 1400};
        GameObject* grid = GameObject::create("GridLayout", card);
        grid->rect.size = {1000, 1400};
        auto* layout = grid->addComponent<engine::ui::GridLayoutGroup>();
        // Ten buttons in two columns make five rows: 800 wide and 1000 high before any spacing,
        // inside the card of 1000 by 1400.
        layout->cellSize = {400, 200};
        layout->columns = 2;
        for (const std::string& code : codes) {
            // Code "ru" gives "ButtonRU", the name languageButton() asks for. A code left out of
            // the list leaves its button out of the scene.
            GameObject* b = GameObject::create("Button" + upperCode(code.c_str()), grid);
            b->addComponent<engine::ui::Image>();
            b->addComponent<engine::ui::Button>();
            label(b, "Text", code);
        }
        // Only Body is hidden; the root stays active. Activating Body is therefore all it takes to
        // show the dialog, and that is what a press on the flag does.
        body->setActive(false);
        return root;
    }

    GameObject* flagButton(GameObject* parent) {
        GameObject* o = GameObject::create("ButtonFlag", parent);
        o->rect.size = {150, 100};
        o->localPosition = {0, 800, 0};
        o->addComponent<engine::ui::Image>();
        o->addComponent<engine::ui::Button>();
        auto* chooser = o->addComponent<FlagChoosser>();
        // flags[i] lands at index i of banderas, so the number from getIdiomaNum() can be checked
        // directly against the fixture's array.
        chooser->banderas.assign(flags.begin(), flags.end());
        return o;
    }

    // A missing object and an object without a label both give "<no label>", so a wrong path fails
    // as a readable text mismatch and not as a null dereference.
    [[nodiscard]] static std::string textAt(const std::string& path) {
        GameObject* o = scene().findPath(path);
        auto* t = o ? applib::labelOf(o) : nullptr;
        return t ? t->text : "<no label>";
    }
    // Null when the scene has no such button. The tests that call it use the result unchecked, so
    // they build the dialog with all ten codes.
    [[nodiscard]] static engine::ui::Button* languageButton(const char* code) {
        GameObject* o =
            scene().findPath("Canvas/DialogChangeLanguage/Body/ImageBackground/GridLayout/Button" + upperCode(code));
        return o ? o->getComponent<engine::ui::Button>() : nullptr;
    }
    // Needs a scene with flagButton() directly under the canvas; neither the object nor its image
    // is checked for null.
    [[nodiscard]] std::shared_ptr<const engine::Sprite> shownFlag() {
        return scene().findPath("Canvas/ButtonFlag")->getComponent<engine::ui::Image>()->sprite;
    }

    // Given to the dialog as its colour for the current language and compared with the buttons
    // afterwards. It differs from white, the colour expected on all the others.
    static inline const Color kCurrent = Color::rgba8(144, 202, 249);
    std::array<std::shared_ptr<const engine::Sprite>, 10> flags;
};

// With both switches on, lower case has the last word. The Cyrillic rows need a conversion that
// knows more than ASCII, which would leave "Выбор Уровня" as it is.
TEST_F(LanguageChoiceTest, TextScriptShowsItsTagInTheCaseAsked) {
    struct Case {
        const char* why;
        const char* language;
        bool mayusculas;
        bool minusculas;
        const char* shown;
    };
    const Case cases[] = {
        {"as written", "en", false, false, "Choose Level"},
        {"upper case", "en", true, false, "CHOOSE LEVEL"},
        {"lower case", "es", false, true, "elige nivel"},
        {"both: lower case wins", "en", true, true, "choose level"},
        {"Cyrillic upper case", "ru", true, false, "ВЫБОР УРОВНЯ"},
        {"Cyrillic, both", "ru", true, true, "выбор уровня"},
    };
    for (const Case& c : cases) {
        // Saved before the load, because the script takes its text from the language in force when
        // the scene comes up.
        Idioma::saveIdioma(c.language);
        TextScript* script = nullptr;
        // Each case loads a scene of its own, so "Label" is found once and holds nothing from the
        // case before.
        load(c.why, [&](engine::Scene&) {
            GameObject* o = GameObject::create("Label");
            o->addComponent<engine::ui::Text>();
            script = scripted(o, "title");
            script->mayusculas = c.mayusculas;
            script->minusculas = c.minusculas;
        });
        EXPECT_EQ(textAt("Label"), c.shown) << c.why;
    }
}

// Three situations in one scene: the script sits on a button and the text on its child, the tag is
// empty, and there is no text at all. The last has no expectation of its own; it passes when the
// load goes through.
TEST_F(LanguageChoiceTest, TextScriptFillsTheLabelBelowAButtonAndSkipsWhatItCannotFill) {
    load("S", [&](engine::Scene&) {
        GameObject* root = canvas();
        GameObject* button = GameObject::create("Button", root);
        button->addComponent<engine::ui::Image>();
        button->addComponent<engine::ui::Button>();
        label(button, "Caption", "old");
        scripted(button, "best");
        GameObject* untagged = GameObject::create("Untagged", root);
        untagged->addComponent<engine::ui::Text>()->text = "kept";
        scripted(untagged, "");
        scripted(GameObject::create("NoLabel", root), "best"); // nothing to write to
    });
    EXPECT_EQ(textAt("Canvas/Button/Caption"), "Best");
    EXPECT_EQ(textAt("Canvas/Untagged"), "kept");
}

// The first piece keeps its case and the later ones are lowered, unless mayusculas raises the
// whole. No language is saved here, and the English column is what is expected. A tag the table
// lacks stands for itself and is then treated like any other piece: "Nowhere" becomes "nowhere".
TEST_F(LanguageChoiceTest, TextScriptNewJoinsItsTagsOnOneLabel) {
    struct Case {
        const char* why;
        std::vector<std::string> tags;
        bool mayusculas;
        bool espacios;
        const char* shown;
    };
    const Case cases[] = {
        {"the second piece in lower case", {"best", "score"}, false, true, "Best score"},
        {"all upper case", {"best", "score"}, true, true, "BEST SCORE"},
        {"no spaces", {"best", "score"}, false, false, "Bestscore"},
        {"one tag: no trailing space", {"best"}, false, true, "Best"},
        {"a missing tag shows itself, lowered", {"best", "Nowhere"}, false, true, "Best nowhere"},
    };
    for (const Case& c : cases) {
        load(c.why, [&](engine::Scene&) {
            GameObject* o = GameObject::create("Label");
            o->addComponent<engine::ui::Text>();
            auto* s = o->addComponent<TextScriptNew>();
            s->tagsName = c.tags;
            s->mayusculas = c.mayusculas;
            s->espacios = c.espacios;
        });
        EXPECT_EQ(textAt("Label"), c.shown) << c.why;
    }
}

TEST_F(LanguageChoiceTest, TextScriptNewWithoutTagsSaysSoEvenWithTheDebugSwitchOff) {
    // The switch is static and outlives the test, so it is turned on again right after the load.
    // The message is written during the load, while the switch is off.
    core::Logs::isDebug = false;
    load("S", [&](engine::Scene&) {
        GameObject* o = GameObject::create("Subtitle");
        o->addComponent<engine::ui::Text>()->text = "kept";
        o->addComponent<TextScriptNew>();
    });
    core::Logs::isDebug = true;
    EXPECT_EQ(textAt("Subtitle"), "kept");
    // The message ends with the name of the object, so one count shows both that it was written
    // once and for which label.
    EXPECT_EQ(logCount("idioma tagName == \"\" Subtitle"), 1);
}

// Five labels in one scene separate what a change rewrites at once (active TextScript labels) from
// what it leaves alone (TextScriptNew, text set by code, inactive labels). No frame is run after
// the change, so whatever is new was written by the call itself.
TEST_F(LanguageChoiceTest, ALanguageChangeRewritesTheTextScriptLabelsOnScreenAtOnce) {
    Idioma::saveIdioma("en");
    load("S", [&](engine::Scene&) {
        GameObject* root = canvas();
        scripted(label(root, "Shown", "")->gameObject(), "title");
        GameObject* button = GameObject::create("Button", root);
        button->addComponent<engine::ui::Image>();
        button->addComponent<engine::ui::Button>();
        label(button, "Caption", "");
        scripted(button, "best");
        scripted(label(root, "Hidden", "")->gameObject(), "title"); // shown once, then hidden
        auto* joined = GameObject::create("Joined", root);
        joined->addComponent<engine::ui::Text>();
        joined->addComponent<TextScriptNew>()->tagsName = {"best", "score"};
        // The text is looked up once, while the scene is built in English, and the label has no
        // script that could look it up again.
        label(root, "ByCode", Idioma::getText("score"));
    });
    // Hidden only after the load, so it already holds "Choose Level". That old text is how the
    // test sees that the change passed it by.
    scene().findPath("Canvas/Hidden")->setActive(false);

    // Stores the code under "IDIOMA" and rewrites the labels in the same call, whereas
    // saveIdioma() serves in the other tests to set the language alone.
    Idioma::changeLanguageStatic("ca");
    EXPECT_EQ(engine::Prefs::getString("IDIOMA", ""), "ca");
    EXPECT_EQ(textAt("Canvas/Shown"), "Tria Nivell") << "a label on screen, without a frame";
    EXPECT_EQ(textAt("Canvas/Button/Caption"), "Millor") << "a button's caption";
    EXPECT_EQ(textAt("Canvas/Joined"), "Best score") << "TextScriptNew is left as it was";
    EXPECT_EQ(textAt("Canvas/ByCode"), "Score") << "a text set by code is the screen's business";
    EXPECT_EQ(textAt("Canvas/Hidden"), "Choose Level") << "an inactive label waits";
    // Activating the object is enough to refresh its text; no frame is needed in between.
    scene().findPath("Canvas/Hidden")->setActive(true);
    EXPECT_EQ(textAt("Canvas/Hidden"), "Tria Nivell") << "and shows the language when it is shown";
}

// The order of the flags is not that of kCodes: "es" comes first among the buttons but has flag 1.
// Index 0 stands for English and for whatever is not recognised, and the match is case-sensitive,
// so "ES" gives 0 and not 1.
TEST_F(LanguageChoiceTest, EveryCodeHasItsFlagAndAnyOtherTheFirst) {
    const std::pair<const char*, int> cases[] = {
        {"en", 0}, {"es", 1}, {"fr", 2}, {"pt", 3}, {"it", 4}, {"de", 5}, {"hu", 6},
        {"ca", 7}, {"ru", 8}, {"nl", 9}, {"xx", 0}, {"", 0},   {"ES", 0},
    };
    for (const auto& [code, index] : cases)
        EXPECT_EQ(FlagChoosser::getIdiomaNum(code), index) << code;
}

// The flag is not told of a change; it catches up during a frame. Hence the old sprite right after
// saveIdioma() and the new one after loop->frame().
TEST_F(LanguageChoiceTest, TheFlagFollowsAnyLanguageChangeWithinAFrameAndOpensTheDialog) {
    Idioma::saveIdioma("hu");
    load("S", [&](engine::Scene&) {
        GameObject* root = canvas();
        flagButton(root);
        dialog(root, {kCodes.begin(), kCodes.end()});
    });
    loop->frame();
    EXPECT_EQ(shownFlag(), flags[6]);

    Idioma::saveIdioma("nl"); // not through the dialog: the flag notices all the same
    EXPECT_EQ(shownFlag(), flags[6]);
    loop->frame();
    EXPECT_EQ(shownFlag(), flags[9]);
    Idioma::saveIdioma("xx");
    loop->frame();
    EXPECT_EQ(shownFlag(), flags[0]);

    // Fetched while still inactive, so the same pointer can be asked before and after the press.
    GameObject* body = scene().findPath("Canvas/DialogChangeLanguage/Body");
    EXPECT_FALSE(body->activeInHierarchy());
    tap(scene().findPath("Canvas/ButtonFlag"));
    EXPECT_TRUE(body->activeInHierarchy());
}

// Starts in Catalan, so the labels first hold Catalan text and the joined one can be seen to keep
// it when the press turns the rest to Russian.
TEST_F(LanguageChoiceTest, TheCurrentLanguagesButtonIsColouredAndAPressSwitchesEverything) {
    Idioma::saveIdioma("ca");
    load("S", [&](engine::Scene&) {
        GameObject* root = canvas();
        flagButton(root);
        scripted(label(root, "Title", "")->gameObject(), "title");
        auto* joined = GameObject::create("Joined", root);
        joined->addComponent<engine::ui::Text>();
        joined->addComponent<TextScriptNew>()->tagsName = {"best", "score"};
        dialog(root, {kCodes.begin(), kCodes.end()});
    });
    loop->frame();
    tap(scene().findPath("Canvas/ButtonFlag"));
    // All ten are checked, so a second coloured button would fail as surely as a missing one.
    // After the switch the same loop proves that "ca" has gone back to white.
    for (const char* code : kCodes)
        EXPECT_EQ(languageButton(code)->colors.normalColor, std::string(code) == "ca" ? kCurrent : Color::white())
            << code;

    tap(languageButton("ru")->gameObject());
    EXPECT_EQ(Idioma::getIdioma(), "ru");
    for (const char* code : kCodes)
        EXPECT_EQ(languageButton(code)->colors.normalColor, std::string(code) == "ru" ? kCurrent : Color::white())
            << code;
    EXPECT_EQ(textAt("Canvas/Title"), "Выбор Уровня");
    EXPECT_EQ(textAt("Canvas/Joined"), "Millor puntuació") << "TextScriptNew waits for its next showing";
    EXPECT_TRUE(scene().findPath("Canvas/DialogChangeLanguage/Body")->activeInHierarchy()) << "the dialog stays open";
    EXPECT_EQ(shownFlag(), flags[8]) << "the frame of the press showed the new flag";
}

// The dialog adds its listeners each time Body is shown and does not take them off when it is
// hidden, so the count grows with the showings. Repeating the switch does no harm, since each run
// sets the same language.
TEST_F(LanguageChoiceTest, MissingButtonsAreSkippedAndEachShowingAddsThePressAgain) {
    Idioma::saveIdioma("en");
    // There is no flag button here; Body is shown and hidden directly. Eight of the ten buttons
    // are missing.
    load("S", [&](engine::Scene&) { dialog(canvas(), {"en", "ru"}); });
    GameObject* body = scene().findPath("Canvas/DialogChangeLanguage/Body");
    for (int showing = 0; showing < 3; ++showing) {
        body->setActive(true);
        loop->frame();
        body->setActive(false);
    }
    // The fourth showing, after three in the loop, which makes the four listeners expected below.
    // Body stays active this time so that the button can be tapped.
    body->setActive(true);
    loop->frame();
    auto* dialogComponent = body->getComponent<DialogChangeLanguage>();
    EXPECT_FALSE(dialogComponent->buttonES);
    // An assertion that stops the test, because the lines after it dereference the button.
    ASSERT_TRUE(dialogComponent->buttonRU);
    EXPECT_EQ(dialogComponent->buttonRU->onClick.listenerCount(), 4u);
    tap(dialogComponent->buttonRU->gameObject());
    EXPECT_EQ(Idioma::getIdioma(), "ru") << "four runs of one switch end where one would";
    EXPECT_EQ(dialogComponent->buttonRU->colors.normalColor, kCurrent);
    EXPECT_EQ(dialogComponent->buttonEN->colors.normalColor, Color::white());
}

} // namespace
