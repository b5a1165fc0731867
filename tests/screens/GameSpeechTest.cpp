// What the game screen says aloud: the target of each puzzle shown, every finished line and
// the win, in the words of the translation table; and nothing while speech is off.
#include "screens/GameSpeech.h"
#include "applib/TextToSpeechTarvo.h"
#include "engine/MainThreadQueue.h"
#include "platform/tts/SpeechService.h"
#include "puzzle/Operation.h"
#include "puzzle/Params.h"

#include "GameScreenFixture.h"

namespace {

using platform::tts::SpeechReport;
using platform::tts::SpeechService;
using puzzle::Params;
using screens::GameSpeech;

// These rows follow the table's three columns: tag, English, Spanish. They are appended to
// kGameTable, and {n} marks where the target number goes.
constexpr const char* kSpeechRows = "speech_target\tTarget: {n}\tObjetivo: {n}\n"
                                    "speech_plus\tplus\tmás\n"
                                    "speech_minus\tminus\tmenos\n"
                                    "speech_times\ttimes\tpor\n"
                                    "speech_divided\tdivided by\tentre\n"
                                    "speech_equals\tis\tson\n"
                                    "speech_win\tExact! Well done!\t¡Exacto! ¡Muy bien!\n";

// An upper limit on real time, not a fixed wait: waitForReports returns as soon as enough reports
// are in.
constexpr auto kPatience = std::chrono::seconds(30);

// Listens in on the shared speech service: its output goes to a capture, and a listener collects a
// report for each utterance. The tests play through the real game scene and compare the collected
// texts.
class GameSpeechTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        writeResource("string", std::string(kGameTable) + kSpeechRows);
        // The service is shared by the whole process, so it is shut down before this test's
        // capture and listener are attached; speech from an earlier test would otherwise end up in
        // these reports.
        service().shutdown();
        service().setOutput(capture);
        m_listener = service().onReport.addListener([this](const SpeechReport& r) { reports.push_back(r); });
    }
    void TearDown() override {
        // Speech stops first, while the listener and the capture still exist. The listener holds
        // this fixture's address and has to be removed before the fixture goes, and clearing the
        // queue drops callbacks that are still waiting.
        service().shutdown();
        service().onReport.removeListener(m_listener);
        service().setOutput(nullptr);
        engine::MainThreadQueue::instance().clear();
        GameScreenFixture::TearDown();
    }
    static SpeechService& service() { return SpeechService::shared(); }

    // Runs a frame and sleeps 1 ms in turn, so the game keeps going while speech takes real time.
    // Gives false when kPatience runs out, which callers turn into a test failure.
    bool waitForReports(std::size_t n) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (reports.size() < n && std::chrono::steady_clock::now() < until) {
            loop->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return reports.size() >= n;
    }
    [[nodiscard]] std::vector<std::string> spoken() const {
        std::vector<std::string> texts;
        for (const SpeechReport& r : reports)
            texts.push_back(r.text);
        return texts;
    }
    // 100 + 2 = 102, then 102 x 3 = 306: the win.
    void winByTaps() {
        tapNumber(0);
        tapSign("ButtonAddition");
        tapNumber(1);
        tapSign("ButtonMultiplication");
        tapNumber(2);
    }

    std::shared_ptr<platform::tts::SpeechCapture> capture = std::make_shared<platform::tts::SpeechCapture>();
    std::vector<SpeechReport> reports;

private:
    int m_listener = 0;
};

// The cursor is set to CURSOR_FINISH to mark the line as complete. The result is not passed in; it
// follows from the two values and the sign.
puzzle::Operation line(int a, int sign, int b) {
    puzzle::Operation op;
    op.value1 = a;
    op.sign = sign;
    op.value2 = b;
    op.positionCursor = Params::CURSOR_FINISH;
    return op;
}

// Number words stay digits and only the signs are translated, so 75 / 25 reads "75 entre 25 son 3"
// in Spanish. A line without a sign, here line(50, 0, 0), is read as its first value alone.
TEST_F(GameSpeechTest, LinesAreReadWithTheLanguagesWords) {
    struct Case {
        const char* language;
        puzzle::Operation op;
        const char* said;
    };
    const Case cases[] = {
        {"en", line(100, Params::ADDITION, 2), "100 plus 2 is 102"},
        {"en", line(9, Params::SUBSTACTION, 4), "9 minus 4 is 5"},
        {"en", line(7, Params::MULTIPLICATION, 5), "7 times 5 is 35"},
        {"en", line(8, Params::DIVISION, 2), "8 divided by 2 is 4"},
        {"es", line(100, Params::ADDITION, 2), "100 más 2 son 102"},
        {"es", line(75, Params::DIVISION, 25), "75 entre 25 son 3"},
        {"en", line(50, 0, 0), "50"},
    };
    for (const Case& c : cases) {
        applib::Idioma::saveIdioma(c.language);
        EXPECT_EQ(GameSpeech::line(c.op), c.said) << c.language;
    }
    applib::Idioma::saveIdioma("es");
    EXPECT_EQ(GameSpeech::target(306), "Objetivo: 306");
    EXPECT_EQ(GameSpeech::win(), "¡Exacto! ¡Muy bien!");
}

TEST_F(GameSpeechTest, WithSpeechOnThePuzzleItsLinesAndTheWinAreSpoken) {
    // Has to be set before play(), because the target is spoken as soon as the puzzle is shown.
    engine::Prefs::setInt("sonido", 1);
    lines(1, {k306});
    play();
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(spoken(), (std::vector<std::string>{"Target: 306"}));

    tapNumber(0);
    tapSign("ButtonAddition");
    EXPECT_EQ(reports.size(), 1u) << "an unfinished line says nothing";
    tapNumber(1);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_EQ(reports[1].text, "100 plus 2 is 102");
    // The carried 102 is already the first value of the next line, so a sign and the 3 are enough
    // to reach 306.
    tapSign("ButtonMultiplication");
    tapNumber(2);
    ASSERT_TRUE(game()->isGameOver);
    ASSERT_TRUE(waitForReports(3));
    EXPECT_EQ(reports[2].text, "102 times 3 is 306. Exact! Well done!")
        << "one utterance: the win does not cut the line";
    EXPECT_FALSE(reports[2].cutOff);
    EXPECT_EQ(reports.size(), 3u);
}

// Speech is off here because "sonido" is not set. The same winning taps must then not even
// initialize the service, let alone produce reports or samples.
TEST_F(GameSpeechTest, WithSpeechOffTheGameSaysNothing) {
    lines(1, {k306});
    play();
    winByTaps();
    ASSERT_TRUE(game()->isGameOver);
    // Gives late speech a few frames to show up before its absence is checked.
    loop->runFrames(5);
    EXPECT_FALSE(service().initialized());
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(capture->samples().empty());
}

} // namespace
