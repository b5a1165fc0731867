// The speech component over the real speech service, heard through a buffer: which voice
// each language gets, the speech switch, and that nothing is spoken while it is off.
#include "applib/TextToSpeechTarvo.h"
#include "applib/DialogChangeLanguage.h"
#include "applib/SpeechToggle.h"
#include "engine/Application.h"
#include "engine/MainThreadQueue.h"
#include "platform/tts/SpeechService.h"

#include "GameFixture.h"

#include <chrono>
#include <thread>

namespace {

using applib::Idioma;
using applib::TextToSpeechTarvo;
using engine::GameObject;
using platform::tts::SpeechCapture;
using platform::tts::SpeechReport;
using platform::tts::SpeechService;

constexpr auto kPatience = std::chrono::seconds(30); // a hang fails instead of holding the run

// The speech service is shared and outlives each test, so it is shut down and given its output
// anew around every one. Sound goes to a buffer, and reports come in through the main-thread
// queue: a test sees them only after a frame.
class TextToSpeechTarvoTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        writeResource("string", "tag\ten\tes\tru\n"
                                "best\tBest score\tMejor puntuación\tЛучший счёт\n"
                                "speech_on\tSpeech on\tVoz activada\tОзвучивание включено\n");
        // Shut down first, so that nothing still running from before writes into the new buffer or
        // reports to the new listener.
        service().shutdown();
        service().setOutput(capture);
        // The listener holds this, so its number is kept and TearDown() must remove it before the
        // fixture goes.
        m_listener = service().onReport.addListener([this](const SpeechReport& r) { reports.push_back(r); });
    }
    // The order matters: the service stops first, so no further report can be queued, then the
    // listener goes, and only then is the queue emptied of what was still waiting. The quit state
    // is reset because one test announces the end of the app.
    void TearDown() override {
        service().shutdown();
        service().onReport.removeListener(m_listener);
        service().setOutput(nullptr);
        engine::MainThreadQueue::instance().clear();
        engine::Application::clearQuit();
        GameFixture::TearDown();
    }

    static SpeechService& service() { return SpeechService::shared(); }
    // Writes the same stored value as the switch in the user interface: 1 for on, 0 for off.
    static void speechOn(bool on) { engine::Prefs::setInt("sonido", on ? 1 : 0); }

    // Frames, which drain the main-thread queue, until n reports have come.
    bool waitForReports(std::size_t n) {
        // Gives up after kPatience and returns false, which is why callers assert the result
        // before they index into reports. More than n reports also count as success.
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (reports.size() < n && std::chrono::steady_clock::now() < until) {
            loop->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return reports.size() >= n;
    }
    // Everything given to the service so far has been done and reported.
    void finishSpeech() {
        // Shutting down completes the commands already given, and the frame after it delivers
        // their reports. The service is no longer initialised afterwards.
        service().shutdown();
        loop->frame();
    }

    // Shared with the service, which writes into it while the test reads it. Each test has a new
    // one.
    std::shared_ptr<SpeechCapture> capture = std::make_shared<SpeechCapture>();
    std::vector<SpeechReport> reports;

private:
    int m_listener = 0;
};

// An unknown code falls back to the English locale: "xx" gives en-GB just as "en" does.
TEST_F(TextToSpeechTarvoTest, EachLanguageIsSpokenWithItsOwnLocale) {
    const std::pair<const char*, const char*> cases[] = {
        {"es", "es-ES"}, {"ca", "ca-ES"}, {"fr", "fr-FR"}, {"it", "it-IT"}, {"de", "de-DE"}, {"pt", "pt-BR"},
        {"hu", "hu-HU"}, {"ru", "ru-RU"}, {"nl", "nl-NL"}, {"en", "en-GB"}, {"xx", "en-GB"},
    };
    speechOn(true);
    load("S", [](engine::Scene&) {});
    for (const auto& [code, locale] : cases) {
        Idioma::saveIdioma(code);
        // Called directly, so the locale can be read at once without a frame in which the
        // component would start.
        TextToSpeechTarvo::instance()->inicializeSpeaker();
        EXPECT_EQ(service().locale(), locale) << code;
    }
}

TEST_F(TextToSpeechTarvoTest, WithSpeechOffNothingIsSynthesisedAndWithItOnEverythingIs) {
    load("S", [](engine::Scene&) {});
    Idioma::saveIdioma("es");
    // Both rounds use the same scene and so the same component: it starts in the first round, with
    // speech off, and must still speak in the second.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Both are emptied, so that each round counts only its own reports and sound.
        reports.clear();
        capture->reset();
        speechOn(on);
        TextToSpeechTarvo* speech = TextToSpeechTarvo::instance();
        loop->frame(); // it starts
        speech->read("Hola");
        if (on) {
            // Waits before the next text is given, so the samples checked here can come only from
            // the first one.
            ASSERT_TRUE(waitForReports(1));
            EXPECT_FALSE(capture->samples().empty());
        }
        speech->readTraduccion("best");
        if (on) {
            ASSERT_TRUE(waitForReports(2));
        }
        // Flushes the service before the empty checks. Without it, text wrongly accepted while off
        // might simply not have been reported yet.
        finishSpeech();
        if (!on) {
            EXPECT_FALSE(service().initialized());
            EXPECT_TRUE(reports.empty());
            EXPECT_TRUE(capture->samples().empty());
            continue;
        }
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_EQ(reports[0].text, "Hola");
        EXPECT_EQ(reports[1].text, "Mejor puntuación");
        EXPECT_EQ(reports[1].voice, "roa/es");
    }
}

TEST_F(TextToSpeechTarvoTest, ATagTheTableLacksIsReadAsItself) {
    speechOn(true);
    load("S", [](engine::Scene&) {});
    TextToSpeechTarvo::instance()->readTraduccion("no_such_tag");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports[0].text, "no_such_tag");
    // Samples above zero show that the tag was really synthesised and not just reported.
    EXPECT_GT(reports[0].samples, 0u);
}

// The stopped speech is reported too, so two reports are awaited. The buffer must hold exactly as
// many samples as the second one produced; anything left of the first would make it larger.
TEST_F(TextToSpeechTarvoTest, OfTwoSpeechesInARowTheSecondIsWhatIsHeard) {
    speechOn(true);
    load("S", [](engine::Scene&) {});
    TextToSpeechTarvo* speech = TextToSpeechTarvo::instance();
    speech->speak("The first sentence is long enough to be still spoken when the second one comes along.");
    speech->speak("Second.");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports[1].text, "Second.");
    EXPECT_FALSE(reports[1].cutOff);
    EXPECT_EQ(capture->samples().size(), reports[1].samples) << "the first was stopped and its sound dropped";
}

TEST_F(TextToSpeechTarvoTest, TheFirstReadOfInstanceMakesOneThatStartsAndInitialises) {
    speechOn(true);
    Idioma::saveIdioma("ru");
    load("S", [](engine::Scene&) {});
    ASSERT_EQ(scene().find("TextToSpeechTarvo"), nullptr);
    TextToSpeechTarvo* made = TextToSpeechTarvo::instance();
    ASSERT_NE(scene().find("TextToSpeechTarvo"), nullptr);
    EXPECT_EQ(TextToSpeechTarvo::instance(), made);
    // Making the component does not yet touch the service. That happens in its start, which runs
    // in the frame below.
    EXPECT_FALSE(service().initialized());
    loop->frame();
    EXPECT_TRUE(service().initialized()) << "its start initialised the speaker";
    EXPECT_EQ(service().locale(), "ru-RU");
}

TEST_F(TextToSpeechTarvoTest, DisablingItStopsSpeechAndTheAppsEndShutsTheServiceDown) {
    speechOn(true);
    load("S", [](engine::Scene&) {});
    TextToSpeechTarvo* speech = TextToSpeechTarvo::instance();
    speech->speak("A sentence that is cut off when its component goes.");
    // Waits until the sentence has been synthesised, so there is sound in the buffer for the stop
    // to clear.
    ASSERT_TRUE(waitForReports(1));
    const int clearsBefore = capture->clears();
    speech->setEnabled(false);
    const auto until = std::chrono::steady_clock::now() + kPatience;
    // The buffer is cleared on the service's side some time after the call, so the test polls the
    // counter, with a limit, and needs no frames for it.
    while (capture->clears() == clearsBefore && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GT(capture->clears(), clearsBefore);
    EXPECT_TRUE(capture->samples().empty()) << "what was playing went silent";

    speech->setEnabled(true);
    // Must hold before the end of the app is announced, or the false that follows would prove
    // nothing.
    ASSERT_TRUE(service().initialized());
    engine::Application::notifyQuitting();
    EXPECT_FALSE(service().initialized());
}

// Leaving the scene is not the same as disabling the component: here the buffer must not be
// cleared. The count is taken after the first report and compared once a marker sent straight to
// the service has been reported.
TEST_F(TextToSpeechTarvoTest, AChangeOfSceneLetsTheSpeechRunOn) {
    speechOn(true);
    load("S", [](engine::Scene&) {});
    TextToSpeechTarvo::instance()->speak("Exact! Well done!");
    ASSERT_TRUE(waitForReports(1));
    const int clearsBefore = capture->clears();
    load("Next", [](engine::Scene&) {});
    EXPECT_EQ(scene().find("TextToSpeechTarvo"), nullptr) << "the component went with its scene";
    // Commands run in order: a stop given at the change would clear before this one speaks.
    service().addSpeech("marker");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(capture->clears(), clearsBefore);
    EXPECT_FALSE(capture->samples().empty());
}

TEST_F(TextToSpeechTarvoTest, TheSwitchStoresSonidoShowsItAndSaysWhatItDid) {
    Idioma::saveIdioma("es");
    auto pixels = std::make_shared<const engine::ImageData>(engine::ImageData{1, 1, {0, 0, 0, 255}});
    // Two sprites over the same pixel, told apart by pointer when the icon is checked.
    auto on = std::make_shared<const engine::Sprite>(pixels, engine::Vec2{0.5f, 0.5f}, "on");
    auto off = std::make_shared<const engine::Sprite>(pixels, engine::Vec2{0.5f, 0.5f}, "off");
    engine::ui::Image* icon = nullptr;
    load("S", [&](engine::Scene&) {
        GameObject* camera = GameObject::create("Main Camera");
        camera->tag = "MainCamera";
        camera->addComponent<engine::Camera>();
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* b = GameObject::create("ButtonSpeech", canvas);
        b->addComponent<engine::ui::Image>();
        b->addComponent<engine::ui::Button>();
        auto* toggle = b->addComponent<applib::SpeechToggle>();
        icon = GameObject::create("Image", b)->addComponent<engine::ui::Image>();
        icon->raycastTarget = false;
        toggle->icon = icon;
        toggle->spriteOn = on;
        toggle->spriteOff = off;
        toggle->tagOn = "speech_on";
    });
    loop->frame();
    // Nothing has been stored under "sonido" yet, and the switch shows that as off.
    EXPECT_EQ(icon->sprite, off) << "a fresh install is silent";
    GameObject* button = scene().findPath("Canvas/ButtonSpeech");

    tap(button);
    // The fallback of -1 tells a value that was never stored from a stored 0 or 1.
    EXPECT_EQ(engine::Prefs::getInt("sonido", -1), 1);
    EXPECT_EQ(icon->sprite, on);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports[0].text, "Voz activada");

    tap(button);
    EXPECT_EQ(engine::Prefs::getInt("sonido", -1), 0);
    EXPECT_EQ(icon->sprite, off);
    TextToSpeechTarvo::instance()->read("Nada");
    // Anything the service had accepted would be reported by now, so a count still at 1 means the
    // last text never reached it.
    finishSpeech();
    EXPECT_EQ(reports.size(), 1u) << "off again: nothing more is spoken";
}

// Joins the dialog and the speech component: a tap on the language button alone must move the
// service to the new locale, with no call to inicializeSpeaker() from the test.
TEST_F(TextToSpeechTarvoTest, ALanguageChosenInTheDialogIsSpokenWithItsVoiceFromThenOn) {
    speechOn(true);
    Idioma::saveIdioma("en");
    load("S", [](engine::Scene&) {
        GameObject* camera = GameObject::create("Main Camera");
        camera->tag = "MainCamera";
        camera->addComponent<engine::Camera>();
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        GameObject* body = GameObject::create("Body", canvas);
        body->rect.stretch = true;
        body->addComponent<applib::DialogChangeLanguage>();
        // Builds ImageBackground and GridLayout below Body, the layout in which the dialog finds
        // its buttons. Body is active from the start, so no flag has to be pressed first.
        GameObject* grid = GameObject::create("GridLayout", GameObject::create("ImageBackground", body));
        GameObject* ru = GameObject::create("ButtonRU", grid);
        ru->addComponent<engine::ui::Image>();
        ru->addComponent<engine::ui::Button>();
    });
    loop->frame();
    tap(scene().findPath("Canvas/Body/ImageBackground/GridLayout/ButtonRU"));
    EXPECT_EQ(service().locale(), "ru-RU");
    TextToSpeechTarvo::instance()->readTraduccion("best");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports.back().text, "Лучший счёт");
    EXPECT_EQ(reports.back().voice, "zle/ru");
}

} // namespace
