/*
 * Plays small WAV files from a temporary resource root through Sound, and checks what it returns
 * and how many lines it logs. The fixture collects log lines in a vector, and each test picks an
 * SDL audio driver by name before its first sound. The driver choice, the log sink and the
 * resource root belong to the whole process, so the fixture clears the sink and the root after a
 * test.
 */
#include "engine/Sound.h"

#include "TempDir.h"
#include "core/Logs.h"
#include "engine/ResourcePaths.h"

#include <SDL.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using engine::Sound;

namespace {

// Appends the low bytes of v, lowest first, as WAV stores numbers: 22050 (0x5622) in 4 bytes goes
// out as 22 56 00 00.
void put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// A tenth of a second of a 440 Hz tone: 16-bit mono PCM at 22050 Hz, so the engine has to
// convert it to the device's format.
std::string beepWav() {
    constexpr std::uint32_t rate = 22050, samples = rate / 10;
    std::string data;
    // The cast to int16_t comes first because turning a negative double straight into an unsigned
    // type is undefined.
    for (std::uint32_t i = 0; i < samples; ++i)
        put(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    std::string wav = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36, plus 4410 bytes of samples.
    put(wav, 36 + static_cast<std::uint32_t>(data.size()), 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2); // PCM
    put(wav, 1, 2); // mono
    put(wav, rate, 4);
    put(wav, rate * 2, 4); // bytes a second
    put(wav, 2, 2); // bytes a frame
    put(wav, 16, 2);
    wav += "data";
    put(wav, static_cast<std::uint32_t>(data.size()), 4);
    return wav + data;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "sounds");
        writeFile(dir / "sounds" / "beep.wav", beepWav());
        writeFile(dir / "sounds" / "broken.wav", "RIFF....WAVEjunk");
        writeFile(dir / "outside.wav", beepWav());
        engine::ResourcePaths::setRoot(dir.path());
        core::Logs::setSink([this](core::LogLevel, std::string_view txt) { logged.emplace_back(txt); });
    }
    void TearDown() override {
        Sound::shutdown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        core::Logs::setSink({});
        engine::ResourcePaths::setRoot({});
    }
    // SDL reads the variable when its audio subsystem starts, so a running one is quit first.
    static void useAudioDriver(const char* name) {
        Sound::shutdown();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", name, 1);
    }
    TempDir dir;
    std::vector<std::string> logged;
};

TEST_F(SoundTest, ASoundPlaysOnTheAudioDevice) {
    useAudioDriver("dummy");
    EXPECT_TRUE(Sound::play("beep"));
    EXPECT_TRUE(Sound::play("beep")) << "a second sound replaces the first";
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(SoundTest, WithoutADeviceNothingIsHeardAndTheGameGoesOn) {
    useAudioDriver("no-such-audio");
    EXPECT_FALSE(Sound::play("beep"));
    EXPECT_FALSE(Sound::play("beep"));
    ASSERT_EQ(logged.size(), 1u) << "the missing device is logged once";
    EXPECT_NE(logged[0].find("audio"), std::string::npos) << logged[0];
}

TEST_F(SoundTest, TheDeviceOpensBeforeTheFirstSoundOrSaysOnceThatThereIsNone) {
    struct Case {
        const char* driver;
        bool opens;
        std::size_t logged;
    };
    for (const Case c : {Case{"dummy", true, 0}, Case{"no-such-audio", false, 1}}) {
        SCOPED_TRACE(c.driver);
        useAudioDriver(c.driver);
        logged.clear();
        EXPECT_EQ(Sound::open(), c.opens);
        EXPECT_EQ(Sound::open(), c.opens) << "a second open changes nothing";
        EXPECT_EQ(Sound::play("beep"), c.opens);
        EXPECT_EQ(logged.size(), c.logged) << "the play after it logs nothing more";
    }
}

TEST_F(SoundTest, TheSinkHearsWhatIsPlayedDeviceOrNotButNothingWhileMuted) {
    std::vector<std::string> heard;
    Sound::setSink([&](std::string_view name) { heard.emplace_back(name); });
    useAudioDriver("no-such-audio");
    EXPECT_FALSE(Sound::play("beep"));
    Sound::setMuted(true);
    EXPECT_FALSE(Sound::play("nothing"));
    Sound::setMuted(false);
    // Once unmuted, a name reaches the sink even though no such file exists.
    EXPECT_FALSE(Sound::play("nothing"));
    Sound::setSink({});
    EXPECT_FALSE(Sound::play("beep"));
    EXPECT_EQ(heard, (std::vector<std::string>{"beep", "nothing"}));
}

TEST_F(SoundTest, MissingBrokenOrOutsideSoundsPlayNothing) {
    useAudioDriver("dummy");
    // outside.wav is a playable file one folder above sounds, so only its path can get it refused;
    // "sounds/beep" fails because names already start inside sounds.
    for (const char* name : {"nothing", "broken", "../outside", "", "sounds/beep"}) {
        logged.clear();
        EXPECT_FALSE(Sound::play(name)) << name;
        EXPECT_EQ(logged.size(), 1u) << name;
    }
}

} // namespace
