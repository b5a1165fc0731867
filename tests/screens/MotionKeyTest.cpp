// The R key: reduced motion on and off, stored, and said in the player's language.
#include "screens/nav/MotionKey.h"

#include "GameFixture.h"
#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "applib/Motion.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::GameObject;

class MotionKeyTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The first row names the languages and later rows are tag, English and Spanish split by
        // tabs, so each case below reads its own column.
        writeResource("string", "tag\ten\tes\n"
                                "motion_reduced\tReduced motion on\tMovimiento reducido activado\n"
                                "motion_full\tReduced motion off\tMovimiento reducido desactivado\n");
        applib::CanvasToast::registerTemplate();
    }
    void open() {
        load("Any", [](engine::Scene&) {
            GameObject::create("Canvas")->addComponent<engine::ui::Canvas>();
            GameObject::create("MotionKey")->addComponent<screens::MotionKey>();
        });
        loop->frame();
    }
    // Reads the toast right after the frame that handles the key, then runs half a second past the
    // toast's time so that the next press can't find the old text. A missing toast comes back as a
    // text of its own, which fails the comparison instead of dereferencing null.
    std::string pressR() {
        engine::Input::pushKey(engine::Key::R);
        loop->frame();
        GameObject* t = scene().find("CanvasToast/Toast/TextToast");
        const std::string said = t ? t->getComponent<engine::ui::Text>()->text : "<no toast>";
        loop->runFor(screens::MotionKey::kToastSeconds + 0.5); // the toast goes
        return said;
    }
};

TEST_F(MotionKeyTest, EachPressTurnsItOverStoresItAndSaysWhich) {
    struct Case {
        const char* language;
        const char* on;
        const char* off;
    };
    for (const Case c : {Case{"en", "Reduced motion on", "Reduced motion off"},
                         Case{"es", "Movimiento reducido activado", "Movimiento reducido desactivado"}}) {
        SCOPED_TRACE(c.language);
        applib::Idioma::saveIdioma(c.language);
        // The English pass leaves 0 stored, so the key goes before the Spanish pass starts.
        engine::Prefs::deleteKey(applib::Motion::kPref);
        open();
        EXPECT_FALSE(applib::Motion::reduced());
        EXPECT_EQ(pressR(), c.on);
        EXPECT_TRUE(applib::Motion::reduced());
        // The default -1 is neither stored value, so a key that was never written can't pass for 0
        // or 1.
        EXPECT_EQ(engine::Prefs::getInt(applib::Motion::kPref, -1), 1);
        EXPECT_EQ(pressR(), c.off);
        EXPECT_EQ(engine::Prefs::getInt(applib::Motion::kPref, -1), 0);
    }
}

} // namespace
