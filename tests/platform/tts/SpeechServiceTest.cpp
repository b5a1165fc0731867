// The speech service on espeak-ng, heard through a buffer: its worker thread, its voices,
// stopping through the synth callback's abort, and its reports on the main thread.
#include "platform/tts/SpeechService.h"
#include "core/Logs.h"
#include "engine/Application.h"
#include "engine/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using platform::tts::SpeechCapture;
using platform::tts::SpeechOutput;
using platform::tts::SpeechReport;
using platform::tts::SpeechService;

// Upper limit for each wait in these tests, on the gate and on the reports.
constexpr auto kPatience = std::chrono::seconds(30); // a hang fails instead of holding the run

// A paragraph that takes espeak-ng many seconds to say.
constexpr const char* kLong =
    "This sentence goes on for a long while, so that the speech of it lasts many seconds, far longer "
    "than one buffer of the synthesiser, and a stop that comes in its first words cuts almost all of it.";

// Root mean square, the loudness measure for the silence check. The sum is kept in double because
// squares of 16-bit samples soon outgrow an int: 32767 squared is already over a billion. No
// samples give 0 instead of a division by zero. For {3, -4} the sum is 25, the mean 12.5 and the
// result about 3.54.
double rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Holds the worker inside its first play() until released: the first utterance is then
// known to be mid-synthesis while the main thread stops it.
class GatedCapture final : public SpeechOutput {
public:
    bool open() override { return true; }
    void play(const std::int16_t* samples, std::size_t count, int rate) override {
        {
            std::unique_lock lock(m_mutex);
            // Only the first call stops here. m_reached stays true, so later buffers, of this
            // speech or the next, go straight through.
            if (!m_reached) {
                m_reached = true;
                m_changed.notify_all();
                // The wait gives up the mutex while it sleeps, which is what lets waitUntilHeld()
                // and release() take it. If release() came first, the predicate already holds and
                // the call does not block.
                m_changed.wait(lock, [this] { return m_released; });
            }
        }
        // Forwarded after the lock's scope has ended, so the mutex guards just the two flags. The
        // held buffer is not lost: it reaches heard once the gate opens.
        heard.play(samples, count, rate);
    }
    void clear() override { heard.clear(); }
    void close() override {}

    bool waitUntilHeld() {
        std::unique_lock lock(m_mutex);
        // Returns the predicate's value at the end, so false means that no buffer arrived within
        // kPatience.
        return m_changed.wait_for(lock, kPatience, [this] { return m_reached; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

    SpeechCapture heard;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Both flags are guarded by m_mutex and go from false to true once. A gate therefore serves
    // one test, and useGate() makes a new one.
    bool m_reached = false;
    bool m_released = false;
};

// The service is one shared instance, so each test must begin and end with it shut down, the queue
// empty and no listener of its own left behind. Reports are collected while waitForReports()
// drains the queue on the test's thread.
class SpeechServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThreadQueue::instance().clear();
        service().shutdown();
        service().setOutput(capture);
        // The lambda keeps a pointer to this fixture, so TearDown must remove it before the
        // fixture is destroyed.
        m_listener = service().onReport.addListener([this](const SpeechReport& r) { reports.push_back(r); });
    }
    void TearDown() override {
        // A failed ASSERT can leave a test before its own release(). The gate is opened first,
        // since a shutdown that waits for a worker still held in play() would hang.
        if (gate)
            gate->release();
        service().shutdown();
        service().onReport.removeListener(m_listener);
        service().setOutput(nullptr);
        engine::MainThreadQueue::instance().clear();
        core::Logs::setSink({});
    }

    static SpeechService& service() { return SpeechService::shared(); }

    // Drains the main-thread queue, as the frames would, until n reports have come.
    bool waitForReports(std::size_t n) {
        // The steady clock keeps the deadline right if the system time is changed.
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (reports.size() < n && std::chrono::steady_clock::now() < until) {
            engine::MainThreadQueue::instance().drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // More than n reports also pass. A test that needs an exact number has to check the size
        // itself.
        return reports.size() >= n;
    }

    // Replaces the capture that SetUp installed. Callers do this before initialize(), so the gate
    // is in place when the first speech plays. The fixture keeps its own pointer so that TearDown
    // can open the gate.
    std::shared_ptr<GatedCapture> useGate() {
        gate = std::make_shared<GatedCapture>();
        service().setOutput(gate);
        return gate;
    }

    std::shared_ptr<SpeechCapture> capture = std::make_shared<SpeechCapture>();
    std::shared_ptr<GatedCapture> gate;
    std::vector<SpeechReport> reports;

private:
    int m_listener = 0;
};

TEST(VoiceLanguages, TheWholeTagThenItsLanguage) {
    struct Case {
        const char* locale;
        std::vector<std::string> tried;
    };
    // The tag is lowered and an underscore becomes a hyphen, so en_GB is tried as en-gb, then en.
    // A tag that is only a language is not tried twice, and an empty one gives nothing to try.
    const Case cases[] = {
        {"pt-BR", {"pt-br", "pt"}},
        {"en_GB", {"en-gb", "en"}},
        {"ca", {"ca"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::tts::voiceLanguages(c.locale), c.tried) << c.locale;
}

// The ten languages' own espeak-ng voices, each saying a line of the game in its words.
TEST_F(SpeechServiceTest, EachLanguageIsSpokenAloudInItsOwnVoice) {
    struct Case {
        const char* locale;
        const char* voice;
        const char* text;
    };
    const Case cases[] = {
        {"en-GB", "gmw/en", "100 plus 2 is 102"},       {"es-ES", "roa/es", "100 más 2 son 102"},
        {"fr-FR", "roa/fr", "100 plus 2 égale 102"},    {"pt-BR", "roa/pt-BR", "100 mais 2 é igual a 102"},
        {"it-IT", "roa/it", "100 più 2 fa 102"},        {"de-DE", "gmw/de", "100 plus 2 ist 102"},
        {"hu-HU", "urj/hu", "100 plusz 2 egyenlő 102"}, {"ca-ES", "roa/ca", "100 més 2 fan 102"},
        {"ru-RU", "zle/ru", "100 плюс 2 равно 102"},    {"nl-NL", "gmw/nl", "100 plus 2 is 102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // Both are emptied for each language, so that front() and the samples below belong to this
        // case and not to the one before.
        reports.clear();
        capture->reset();
        // There is no shutdown between the cases, so this also covers a change of language on a
        // running service. The engine name passed here does not alter the voices expected.
        service().initialize(c.locale, "com.google.android.tts");
        const std::uint64_t id = service().addSpeech(c.text);
        ASSERT_TRUE(waitForReports(1));
        const SpeechReport& r = reports.front();
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.voice, c.voice);
        EXPECT_FALSE(r.cutOff);
        ASSERT_GT(r.sampleRate, 0);
        // The sample count divided by the rate is the length in seconds. At 22050 samples a
        // second, for example, the line would need more than 22050 samples.
        EXPECT_GT(r.samples, static_cast<std::size_t>(r.sampleRate)) << "a whole line lasts over a second";
        const std::vector<std::int16_t> heard = capture->samples();
        // What the report counts must be what the output received, at the same rate.
        EXPECT_EQ(heard.size(), r.samples);
        EXPECT_EQ(capture->sampleRate(), r.sampleRate);
        EXPECT_GT(rms(heard), 500.0) << "not silence";
    }
}

TEST_F(SpeechServiceTest, ASecondSpeechCutsOffTheFirst) {
    auto held = useGate();
    service().initialize("en-GB", "");
    const std::uint64_t first = service().addSpeech(kLong);
    ASSERT_TRUE(held->waitUntilHeld()) << "the first speech never began";
    // As TextToSpeechTarvo::speak does: stop, then add.
    service().stopSpeech();
    // Queued while the first speech is still held, so the stop has to end what came before it
    // without touching what is added after it.
    const std::uint64_t second = service().addSpeech("Second.");
    held->release();
    ASSERT_TRUE(waitForReports(2));

    EXPECT_EQ(reports[0].id, first);
    EXPECT_TRUE(reports[0].cutOff);
    EXPECT_LT(reports[0].samples, static_cast<std::size_t>(reports[0].sampleRate))
        << "the abort came within the first second of a paragraph";
    EXPECT_EQ(reports[1].id, second);
    EXPECT_FALSE(reports[1].cutOff);
    EXPECT_GT(reports[1].samples, 0u);
    // The first speech's held buffer still reaches heard after release(), so the sizes match only
    // if the output is cleared before the second speech plays.
    EXPECT_EQ(held->heard.samples().size(), reports[1].samples) << "only the second is left to hear";
}

TEST_F(SpeechServiceTest, AStopDropsTheSpeechQueuedBehindTheOneBeingSpoken) {
    auto held = useGate();
    service().initialize("es-ES", "");
    service().addSpeech(kLong);
    ASSERT_TRUE(held->waitUntilHeld());
    // This one waits behind the held speech when the stop comes. It still gets a report of its
    // own, in its turn, which is why three are awaited.
    const std::uint64_t queued = service().addSpeech("En cola.");
    service().stopSpeech();
    const std::uint64_t after = service().addSpeech("Después.");
    held->release();
    ASSERT_TRUE(waitForReports(3));

    EXPECT_TRUE(reports[0].cutOff);
    EXPECT_EQ(reports[1].id, queued);
    EXPECT_TRUE(reports[1].cutOff);
    EXPECT_EQ(reports[1].samples, 0u) << "dropped before it began";
    EXPECT_EQ(reports[2].id, after);
    EXPECT_FALSE(reports[2].cutOff);
    EXPECT_EQ(held->heard.samples().size(), reports[2].samples);
}

TEST_F(SpeechServiceTest, NothingIsSpokenBeforeInitialiseNorForAnEmptyText) {
    // An id of 0 means the text was refused.
    EXPECT_EQ(service().addSpeech("Too early."), 0u);
    service().initialize("en-GB", "");
    EXPECT_EQ(service().addSpeech(""), 0u);
    const std::uint64_t spoken = service().addSpeech("Now.");
    EXPECT_NE(spoken, 0u);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(capture->samples().size(), reports[0].samples);
    service().shutdown(); // the worker has run everything it was given
    // Delivers any report still queued at the shutdown. A single one in total then proves that the
    // two refused texts never produce a report, not even a late one.
    engine::MainThreadQueue::instance().drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].id, spoken);
}

TEST_F(SpeechServiceTest, ALocaleNoVoiceSpeaksIsReadInEnglishAndLogged) {
    std::vector<std::string> lines;
    core::Logs::setSink([&](core::LogLevel, std::string_view line) { lines.emplace_back(line); });
    service().initialize("xx-YY", "");
    service().addSpeech("Hello.");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports[0].voice, "gmw/en");
    EXPECT_GT(reports[0].samples, 0u);
    // One and the same line must name both the locale asked for and the voice used instead.
    const bool told = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("xx-YY") != std::string::npos && l.find("gmw/en") != std::string::npos;
    });
    EXPECT_TRUE(told);
}

TEST_F(SpeechServiceTest, AServiceShutDownStartsAgainAndTheProgramsEndShutsItDown) {
    service().initialize("de-DE", "");
    service().shutdown();
    EXPECT_FALSE(service().initialized());
    EXPECT_EQ(service().addSpeech("Weg."), 0u) << "a shut service speaks nothing";

    service().initialize("de-DE", "");
    service().addSpeech("Wieder da.");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports[0].voice, "gmw/de") << "the voice is set again on the new worker";
    EXPECT_GT(reports[0].samples, 0u);

    // Quitting alone must shut the service down, with no call to shutdown() here.
    engine::Application::notifyQuitting();
    EXPECT_FALSE(service().initialized());
    // The quit state outlives this test in the same process, so it is cleared for those that
    // follow.
    engine::Application::clearQuit();
}

TEST_F(SpeechServiceTest, WithoutAnAudioDeviceSpeechIsSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // The driver name set above has to be in the environment before the service opens the
    // speakers, or a real device could be found.
    service().setOutput(nullptr); // the speakers
    std::vector<std::string> lines;
    core::Logs::setSink([&](core::LogLevel, std::string_view line) { lines.emplace_back(line); });
    service().initialize("it-IT", "");
    service().addSpeech("Nessun altoparlante.");
    ASSERT_TRUE(waitForReports(1));
    ::unsetenv("SDL_AUDIODRIVER");
    // The speech still ends in a report, with no samples and not marked as cut off, so a caller
    // waiting for its end is not left hanging.
    EXPECT_EQ(reports[0].samples, 0u);
    EXPECT_FALSE(reports[0].cutOff);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("speech is silent") != std::string::npos; }));
}

TEST_F(SpeechServiceTest, TheEngineIsEspeakNgAndItHasNoSettingsToOpen) {
    const std::string name = service().defaultEngineName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(name.rfind("eSpeak NG ", 0), 0u) << name;
    // The prefix is 10 characters long, so index 10 is the first one after it. The size is checked
    // before that index is read, and the cast is needed because isdigit is undefined for negative
    // char values.
    EXPECT_TRUE(name.size() > 10 && std::isdigit(static_cast<unsigned char>(name[10]))) << "its version: " << name;
    std::vector<std::string> lines;
    core::Logs::setSink([&](core::LogLevel, std::string_view line) { lines.emplace_back(line); });
    service().openSettings();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("none to open"), std::string::npos);
}

} // namespace
