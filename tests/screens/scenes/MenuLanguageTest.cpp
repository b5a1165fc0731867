// The real menu with the shipped table: a language picked in its dialog reaches every label
// that shows words of the table, at once.
#include "applib/Idioma.h"
#include "applib/TranslationColumn.h"
#include "engine/Resources.h"
#include "screens/scenes/SceneBuilders.h"

#include "ServicesFixture.h"

#include <map>

namespace {

using applib::Idioma;
using engine::GameObject;

class MenuLanguageTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        engine::ResourcePaths::setRoot({}); // the shipped table and pictures
        Idioma::forgetTranslationsForTests();
    }
    // Tag to text in one language, read from the shipped table without Idioma.
    static std::map<std::string, std::string> column(const std::string& code) {
        std::map<std::string, std::string> texts;
        const auto table = engine::Resources::findText("string");
        if (table)
            for (applib::Translation& t : applib::readTranslationColumn(*table, code))
                texts[t.tag] = t.text;
        return texts;
    }
    [[nodiscard]] static std::string textAt(const std::string& path) {
        GameObject* o = scene().findPath(path);
        auto* t = o ? o->getComponentInChildren<engine::ui::Text>() : nullptr;
        return t ? t->text : "<no label>";
    }
};

TEST_F(MenuLanguageTest, ALanguagePickedInTheDialogReachesEveryLabelOfTheMenuAtOnce) {
    Idioma::saveIdioma("de");
    screens::scenes::registerMainScene();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow("MainScene"));
    settle(); // signed in: the boards' panel is up
    tap(scene().findPath("Canvas/ButtonFlag"));
    tap(scene().findPath("DialogChangeLanguage/Body/ImageBackground/GridLayout/ButtonHU"));

    const auto german = column("de");
    const auto hungarian = column("hu");
    ASSERT_FALSE(german.empty());
    // German words left on screen whose Hungarian differs: a label its screen wrote once.
    for (engine::ui::Text* label : scene().findObjectsOfType<engine::ui::Text>()) {
        for (const auto& [tag, text] : german) {
            const auto hu = hungarian.find(tag);
            if (label->text == text && hu != hungarian.end() && hu->second != text)
                ADD_FAILURE() << label->gameObject()->path() << " still shows \"" << text << "\" (" << tag << ")";
        }
    }
    EXPECT_EQ(textAt("Canvas/TextSubtitle"), hungarian.at("numbers_mode"));
    EXPECT_EQ(textAt("Canvas/Modes/ButtonInsane/Text"), hungarian.at("mode_insane"));
    EXPECT_EQ(textAt("Canvas/Modes/ButtonInsane/TextLevelTitle"), hungarian.at("level"));
    EXPECT_EQ(textAt("Canvas/ButtonVideo/Text"), hungarian.at("watch_video"));
    EXPECT_EQ(textAt("Canvas/SignIn/PanelSignIn/ButtonLeaderBoard"), hungarian.at("leaderboards"));
    EXPECT_EQ(textAt("DialogChangeLanguage/Body/ImageBackground/TextTitle"), hungarian.at("choose_language"));
}

} // namespace
