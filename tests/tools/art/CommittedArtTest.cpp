// The committed pictures and sounds are what the generator paints today: a change to a
// drawing that was not regenerated (or a hand-edited file) fails here. Regenerate with
// build/bin/targetsix-art and commit resources/.
#include "art/Chime.h"
#include "art/Cues.h"
#include "art/Files.h"
#include "art/Pictures.h"
#include "core/ModeColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
// The build supplies this macro as a string literal. Pictures and sounds are read from below it,
// and docs/art.md from beside it.
const fs::path kResources = TARGETSIX_RESOURCES_DIR;

// Byte-for-byte would hold on this toolchain; the slack absorbs another compiler's
// floating-point contraction rounding an edge pixel the other way.
constexpr int kChannelSlack = 2;
constexpr int kSampleSlack = 2;

// A file that cannot be read gives nullopt, so callers need to test only the one optional before
// they touch the pixels.
std::optional<art::Rgba8> committed(const std::string& name) {
    const auto bytes = art::readFile(kResources / "images" / (name + ".png"));
    if (!bytes)
        return std::nullopt;
    return art::decodeImage(*bytes);
}

TEST(CommittedArt, EveryPictureIsWhatTheGeneratorPaints) {
    for (const art::Picture& p : art::pictures()) {
        SCOPED_TRACE(p.name);
        const auto file = committed(p.name);
        ASSERT_TRUE(file) << "missing or unreadable resources/images/" << p.name << ".png";
        const art::Rgba8 fresh = art::render(p);
        // Both sizes are asserted, not just expected, because the loop below indexes the committed
        // pixels by the fresh picture's length and would run past the end of a smaller file.
        ASSERT_EQ(file->width, fresh.width);
        ASSERT_EQ(file->height, fresh.height);
        int worst = 0;
        std::size_t at = 0;
        // Walks single channels, four to a pixel, and keeps the first place of the largest
        // difference, so a bad picture gives one message and not thousands. At width 10, channel
        // 130 is pixel 32, reported as (2, 3).
        for (std::size_t i = 0; i < fresh.pixels.size(); ++i) {
            const int d = std::abs(int(file->pixels[i]) - int(fresh.pixels[i]));
            if (d > worst) {
                worst = d;
                at = i / 4;
            }
        }
        EXPECT_LE(worst, kChannelSlack) << "differs by " << worst << " at pixel (" << at % fresh.width << ", "
                                        << at / fresh.width << ")";
    }
}

TEST(CommittedArt, ImagesFolderHoldsOnlyGeneratedPictures) {
    std::set<std::string> expected;
    // A set would silently swallow a repeated name, and two pictures would then share one file, so
    // the result of each insert is checked.
    for (const art::Picture& p : art::pictures())
        EXPECT_TRUE(expected.insert(p.name + ".png").second) << "two pictures named " << p.name;
    // The listing is not recursive but takes every entry, so a stray subfolder or hidden file also
    // makes the sets differ. Comparing whole sets catches a missing picture as well as an extra
    // one.
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(kResources / "images"))
        found.insert(entry.path().filename().string());
    EXPECT_EQ(found, expected) << "a picture in resources/images that the generator does not make is stale";
}

TEST(CommittedArt, SoundsAreWhatTheGeneratorMakes) {
    for (const art::SoundFile& s : art::sounds()) {
        SCOPED_TRACE(s.name);
        const auto bytes = art::readFile(kResources / "sounds" / (s.name + ".wav"));
        ASSERT_TRUE(bytes);
        // wavSamples gives an empty vector for a header it refuses, so a damaged file shows up as
        // a size mismatch in the assertion below.
        const std::vector<std::int16_t> file = art::wavSamples(*bytes);
        const std::vector<std::int16_t> fresh = s.samples();
        ASSERT_EQ(file.size(), fresh.size());
        // The subtraction is done in int, so even 32767 against -32768 cannot overflow. Asserting
        // stops at the first bad sample and does not report each later one.
        for (std::size_t i = 0; i < fresh.size(); ++i)
            ASSERT_LE(std::abs(file[i] - fresh[i]), kSampleSlack) << "sample " << i;
    }
}

TEST(CommittedArt, DocsListEveryPictureWithItsSize) {
    // parent_path() steps up from the resources folder. This needs the configured path to have no
    // trailing slash, since otherwise it would yield the resources folder itself.
    std::ifstream in(kResources.parent_path() / "docs" / "art.md");
    ASSERT_TRUE(in) << "docs/art.md is missing";
    std::stringstream text;
    text << in.rdbuf();
    for (const art::Picture& p : art::pictures()) {
        // The row must match to the character, including the spaces around the x, but only up to
        // the bar after the size. Further columns are free.
        const std::string row =
            "| `" + p.name + "` | " + std::to_string(p.width) + " x " + std::to_string(p.height) + " |";
        EXPECT_NE(text.str().find(row), std::string::npos) << "docs/art.md lacks the row starting " << row;
    }
}

// Hue in degrees and saturation of a colour, from 8-bit channels.
std::pair<double, double> hueSaturation(double r, double g, double b) {
    const double hi = std::max({r, g, b});
    const double lo = std::min({r, g, b});
    const double d = hi - lo;
    // Grey has no hue. Returning here also keeps both divisions below from dividing by zero, since
    // black, the one case where hi is 0, has d equal to 0 too.
    if (d == 0)
        return {0, 0};
    // The largest channel picks the sector: around 0 for red, 2 for green, 4 for blue, in steps of
    // 60 degrees. For 33, 150, 243 blue leads and d is 210, so h is -117 / 210 + 4 = 3.44, or
    // about 207 degrees, with saturation 210 / 243 = 0.86.
    double h = hi == r ? std::fmod((g - b) / d, 6.0) : hi == g ? (b - r) / d + 2 : (r - g) / d + 4;
    h *= 60;
    // Red leading with more blue than green comes out negative: 255, 0, 128 gives about -30, which
    // becomes 330.
    if (h < 0)
        h += 360;
    return {h, d / hi};
}

TEST(ModePictures, FacesAreInTheModeColours) {
    // Indexed by mode - 1. The uneven capitals are part of the file names and matter on a
    // case-sensitive file system.
    const char* names[] = {"imageEasy", "imageMedium", "ImageHard", "ImageInsane"};
    for (int mode = 1; mode <= 4; ++mode) {
        SCOPED_TRACE(names[mode - 1]);
        const auto file = committed(names[mode - 1]);
        ASSERT_TRUE(file);
        // A point of the face left of the emblem, clear of the symbols and the edge.
        const int x = file->width * 9 / 100;
        const int y = file->height * 46 / 100;
        // Rows lie one after another at four bytes a pixel. In a 200 by 100 picture the point is
        // (18, 46), at byte (46 * 200 + 18) * 4 = 36872.
        const std::uint8_t* px = &file->pixels[(static_cast<std::size_t>(y) * file->width + x) * 4];
        ASSERT_EQ(px[3], 255);
        const std::string_view hex = core::modeColorHex(mode);
        // The colour is six hex digits with no leading #, two to a channel: 2196F3 reads as 33,
        // 150, 243.
        const int mr = std::stoi(std::string(hex.substr(0, 2)), nullptr, 16);
        const int mg = std::stoi(std::string(hex.substr(2, 2)), nullptr, 16);
        const int mb = std::stoi(std::string(hex.substr(4, 2)), nullptr, 16);
        const auto [hue, sat] = hueSaturation(px[0], px[1], px[2]);
        const auto [modeHue, modeSat] = hueSaturation(mr, mg, mb);
        // Brightness is left out, so a face may be shaded lighter or darker. A plain difference is
        // enough because the four mode hues, about 207, 122, 36 and 291, lie far from the wrap at
        // 360.
        EXPECT_NEAR(hue, modeHue, 4.0);
        EXPECT_NEAR(sat, modeSat, 0.15);
    }
}

TEST(ModeColours, AnyOtherValueIsTheEasyBlue) {
    EXPECT_EQ(core::modeColorHex(1), "2196F3");
    EXPECT_EQ(core::modeColorHex(2), "4CAF50");
    EXPECT_EQ(core::modeColorHex(3), "FF9800");
    EXPECT_EQ(core::modeColorHex(4), "9C27B0");
    for (int other : {0, 5, 7, -1})
        EXPECT_EQ(core::modeColorHex(other), "2196F3") << other;
}

// Energy of one frequency in the samples (Goertzel).
double energyAt(const std::vector<std::int16_t>& s, std::size_t from, std::size_t count, double hz) {
    // The phase step per sample of the wanted frequency. The loop runs a two-term recurrence tuned
    // to it, with a and b holding the last two outputs.
    const double w = 2 * std::numbers::pi * hz / art::kChimeRate;
    double a = 0, b = 0;
    for (std::size_t i = from; i < from + count && i < s.size(); ++i) {
        const double next = s[i] / 32768.0 + 2 * std::cos(w) * a - b;
        b = a;
        a = next;
    }
    // Squared magnitude, so phase does not matter. It grows with the number of samples, so compare
    // only results from windows of equal length.
    return a * a + b * b - 2 * std::cos(w) * a * b;
}

TEST(Chime, IsTwoRisingBellStrikesThatStartAndEndQuietly) {
    const std::vector<std::int16_t> s = art::chimeSamples();
    ASSERT_FALSE(s.empty());
    const double seconds = double(s.size()) / art::kChimeRate;
    EXPECT_GT(seconds, 0.4);
    EXPECT_LT(seconds, 1.5);
    // No click at either end, no clipping in between.
    EXPECT_EQ(s.front(), 0);
    EXPECT_LE(std::abs(s.back()), 8);
    const int peak =
        std::abs(*std::max_element(s.begin(), s.end(), [](int a, int b) { return std::abs(a) < std::abs(b); }));
    EXPECT_GT(peak, 8000);
    EXPECT_LT(peak, 32000);
    // The first strike rings before the second; the second is the higher note.
    const std::size_t window = art::kChimeRate / 20;
    const double low = 1046.5, high = 1568.0;
    EXPECT_GT(energyAt(s, 0, window, low), 50 * energyAt(s, 0, window, high));
    const std::size_t later = art::kChimeRate * 15 / 100;
    // Measured 150 ms in, against 1300 Hz, which lies between the two notes. The check therefore
    // says nothing about how far the first note has died away.
    EXPECT_GT(energyAt(s, later, window, high), energyAt(s, later, window, 1300.0) * 20);
}

int peakOf(const std::vector<std::int16_t>& s) {
    int peak = 0;
    // Widened to int before abs, because the magnitude of -32768 does not fit 16 bits. No samples
    // give 0.
    for (std::int16_t v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

// The pointer leads into the collection art::cues() returns, so that must be a lasting one and not
// a temporary copy. An unknown name gives nullptr.
const art::Cue* cueNamed(std::string_view name) {
    for (const art::Cue& c : art::cues())
        if (c.name == name)
            return &c;
    return nullptr;
}

TEST(Cues, EachMoveHasAShortQuietSoundOfItsOwnPitch) {
    struct Case {
        const char* name;
        double hz; // heard in its first 20 ms
    };
    // The design's pitches: a number G5, a sign D6, the refusal low at D#4, undo from A5,
    // clear from C6, a line from E6, the coin from B6.
    const Case cases[] = {{"tapNumber", 784.0}, {"tapSign", 1174.7}, {"refused", 311.1}, {"undo", 880.0},
                          {"clear", 1046.5},    {"line", 1318.5},    {"coin", 1975.5}};
    const int chimePeak = peakOf(art::chimeSamples());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const art::Cue* cue = cueNamed(c.name);
        ASSERT_NE(cue, nullptr);
        const std::vector<std::int16_t> s = art::cueSamples(*cue);
        ASSERT_FALSE(s.empty());
        EXPECT_LE(double(s.size()) / art::kChimeRate, art::kCueMaxSeconds);
        EXPECT_GE(double(s.size()) / art::kChimeRate, 0.05) << "long enough to be heard";
        EXPECT_EQ(s.front(), 0) << "no click at the start";
        EXPECT_LE(std::abs(s.back()), 8) << "nor at the end";
        const int peak = peakOf(s);
        EXPECT_GT(peak, 6000) << "audible";
        // Together with the floor of 6000 above, this can hold only while the chime itself peaks
        // above 10000, so making the chime quieter can fail the cues.
        EXPECT_LT(peak, chimePeak * 6 / 10) << "well under the chime";
        const std::size_t window = art::kChimeRate / 50;
        const double at = energyAt(s, 0, window, c.hz);
        // A 20 ms window tells apart pitches about 50 Hz from each other. The closest case is the
        // refusal: 311.1 Hz is compared with 248.9 and 388.9.
        for (double off : {c.hz * 0.8, c.hz * 1.25})
            EXPECT_GT(at, 10 * energyAt(s, 0, window, off)) << "its pitch, not " << off;
        // Every committed sound is checked against the generator above; this one is among them.
        EXPECT_TRUE(std::any_of(art::sounds().begin(), art::sounds().end(),
                                [&](const art::SoundFile& f) { return f.name == c.name; }));
    }
}

TEST(Cues, TheRefusalFallsAndUndoAndClearGlideDown) {
    struct Case {
        const char* name;
        double early, late; // the pitch at the start and near the end
        double lateAt; // seconds
    };
    const Case cases[] = {
        {"refused", 311.1, 233.1, 0.12}, {"undo", 880.0, 640.0, 0.09}, {"clear", 1046.5, 440.0, 0.19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> s = art::cueSamples(*cueNamed(c.name));
        const std::size_t window = art::kChimeRate / 100;
        const auto late = static_cast<std::size_t>(c.lateAt * art::kChimeRate);
        // Both directions are needed: a steady tone at the early pitch would pass the second check
        // but fail this one, and a steady late pitch the reverse.
        EXPECT_GT(energyAt(s, late, window, c.late), 4 * energyAt(s, late, window, c.early));
        EXPECT_GT(energyAt(s, 0, window, c.early), 4 * energyAt(s, 0, window, c.late));
    }
}

TEST(WavFile, RoundTripsSamplesAndRefusesOtherHeaders) {
    // Includes both ends of the 16-bit range and both signs, where a wrong byte order or sign
    // extension would show.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 1234};
    const auto file = art::wavFile(samples, 22050);
    // A 44-byte header and two bytes a sample: 56 bytes for these six.
    ASSERT_EQ(file.size(), 44 + samples.size() * 2);
    EXPECT_EQ(art::wavSamples(file), samples);
    auto broken = file;
    // Offset 36 is where the data chunk's four-letter name begins in a plain 44-byte WAV header.
    broken[36] = 'x';
    EXPECT_TRUE(art::wavSamples(broken).empty());
    EXPECT_TRUE(art::wavSamples({}).empty());
}

} // namespace
