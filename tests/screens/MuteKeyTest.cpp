// The M key: sound and speech muted together, stored, and given back as they were.
#include "screens/nav/MuteKey.h"

#include "GameFixture.h"
#include "applib/SpeechToggle.h"
#include "applib/TextToSpeechTarvo.h"
#include "engine/Input.h"
#include "engine/Sound.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/tts/SpeechService.h"

#include <functional>

namespace {

using engine::GameObject;
using engine::Prefs;
using screens::MuteKey;

// Runs the mute key beside a real speech switch. The two meet only through stored preferences and
// the global sound state, so the tests read those as well as the switch's icon.
class MuteKeyTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Speech turned back on is heard by a buffer, never a sound device.
        platform::tts::SpeechService::shared().shutdown();
        platform::tts::SpeechService::shared().setOutput(std::make_shared<platform::tts::SpeechCapture>());
        engine::Sound::setMuted(false);
        // The extra puts a MuteKey into the scenes that are loaded, which is why openMenu does not
        // create one itself.
        engine::SceneManager::registerSceneExtra(
            [](engine::Scene&) { GameObject::create("MuteKey")->addComponent<MuteKey>(); });
    }
    void TearDown() override {
        platform::tts::SpeechService::shared().shutdown();
        // The service is shut down before its output is taken away, so no speech is still being
        // written to the capture buffer.
        platform::tts::SpeechService::shared().setOutput(nullptr);
        engine::Sound::setMuted(false);
        GameFixture::TearDown();
    }
    // A scene as the game's: the mute key from the scene extra, a speech switch button.
    void openMenu() {
        load("Menu", [this](engine::Scene&) {
            GameObject* cam = GameObject::create("Main Camera");
            cam->tag = "MainCamera";
            cam->addComponent<engine::Camera>();
            GameObject* canvas = GameObject::create("Canvas");
            canvas->addComponent<engine::ui::Canvas>();
            GameObject* b = GameObject::create("ButtonSpeech", canvas);
            b->addComponent<engine::ui::Image>();
            b->addComponent<engine::ui::Button>();
            auto* toggle = b->addComponent<applib::SpeechToggle>();
            // Assigned anew by each openMenu, because the image belongs to the scene just built
            // and the former one goes with its scene.
            icon = GameObject::create("Image", b)->addComponent<engine::ui::Image>();
            toggle->icon = icon;
            toggle->spriteOn = spriteOn;
            toggle->spriteOff = spriteOff;
        });
        // The switch needs a frame to show the stored state before a test compares its sprite.
        loop->frame();
    }
    // Pushing a key only queues it; the frame delivers it to the MuteKey.
    void press(engine::KeyModifiers modifiers = {}) {
        engine::Input::pushKey(engine::Key::M, modifiers);
        loop->frame();
    }
    // A missing entry counts as speech off.
    static bool speechOn() { return Prefs::getInt("sonido", 0) == 1; }

    engine::ui::Image* icon = nullptr;
    // Both sprites wrap empty images and are told apart by pointer alone, so they must stay two
    // separate objects.
    std::shared_ptr<const engine::Sprite> spriteOn =
        std::make_shared<engine::Sprite>(std::make_shared<engine::ImageData>(), engine::Vec2{}, "on");
    std::shared_ptr<const engine::Sprite> spriteOff =
        std::make_shared<engine::Sprite>(std::make_shared<engine::ImageData>(), engine::Vec2{}, "off");
};

TEST_F(MuteKeyTest, MutesSoundAndSpeechTogetherAndGivesThemBackAsTheyWere) {
    struct Case {
        const char* why;
        bool speechBefore;
        // Runs between the two presses, while the game is muted.
        std::function<void()> whileMuted;
        bool speechAfter;
    };
    // In the last row speech starts at 0, muting leaves it at 0, the player sets it to 1, and
    // unmuting must keep that 1 rather than put back the 0 from before the mute.
    const Case cases[] = {
        {"speech was off: it stays off", false, [] {}, false},
        {"speech was on: it comes back", true, [] {}, true},
        {"speech turned on while muted: kept on", false, [] { Prefs::setInt("sonido", 1); }, true},
    };
    for (const Case& c : cases) {
        // Clears the mute switch and the speech state stored by the previous case, so each row
        // starts from an unmuted game.
        Prefs::deleteAll();
        Prefs::setInt("sonido", c.speechBefore ? 1 : 0);
        openMenu();
        EXPECT_EQ(icon->sprite, c.speechBefore ? spriteOn : spriteOff) << c.why;

        press();
        EXPECT_TRUE(MuteKey::isMuted()) << c.why;
        // The default of -1 tells a stored 0 from an entry that was never written.
        EXPECT_EQ(Prefs::getInt(MuteKey::kSoundOn, -1), 0) << c.why;
        EXPECT_TRUE(engine::Sound::muted()) << c.why;
        EXPECT_FALSE(engine::Sound::play("correct")) << c.why << ": a muted game plays nothing";
        EXPECT_FALSE(speechOn()) << c.why;
        // The speech preference changes with the key press, but the icon may follow one frame
        // later.
        loop->frame();
        EXPECT_EQ(icon->sprite, spriteOff) << c.why << ": the speech switch shows it by the next frame";

        c.whileMuted();
        press();
        EXPECT_FALSE(MuteKey::isMuted()) << c.why;
        EXPECT_FALSE(engine::Sound::muted()) << c.why;
        EXPECT_EQ(speechOn(), c.speechAfter) << c.why;
        loop->frame();
        EXPECT_EQ(icon->sprite, c.speechAfter ? spriteOn : spriteOff) << c.why;
    }
}

TEST_F(MuteKeyTest, AMutedGameStartsMutedAndOnlyAPlainMTurnsItOver) {
    // Must be stored before the scene opens, since that is when the switch is read and applied to
    // the sound.
    Prefs::setInt(MuteKey::kSoundOn, 0);
    openMenu();
    EXPECT_TRUE(engine::Sound::muted()) << "the stored switch is applied when a scene opens";
    // Each of these two presses sets one modifier flag. Had either counted as a mute key, the game
    // would have been unmuted by it; had both, the second would have hidden the first, and the
    // plain press below would then end muted.
    press({false, true});
    press({true, false});
    EXPECT_TRUE(MuteKey::isMuted()) << "Ctrl+M and Alt+M are no mute key";
    press();
    EXPECT_FALSE(MuteKey::isMuted());
    EXPECT_EQ(Prefs::getInt(MuteKey::kSoundOn, -1), 1);
}

} // namespace
