/*
 * Renders the result of one daily puzzle into an off-screen picture and can store it as a PNG.
 * save calls draw for the pixels and then writes them; draw lays out text rows at fixed heights
 * and asks squareCentre and colorOf where each line's square goes and how it is tinted. No state
 * is kept between calls, and both failure paths log a warning and return an empty optional.
 */
#include "screens/DailyCardPicture.h"

#include "core/Logs.h"
#include "engine/DataDir.h"
#include "engine/render/Picture.h"
#include "screens/scenes/UiKit.h"

namespace screens {

engine::Color DailyCardPicture::colorOf(DailyShareCard::Mark mark) {
    switch (mark) {
    case DailyShareCard::Mark::Reached: return engine::Color::rgba8(67, 160, 71);
    case DailyShareCard::Mark::Used: return engine::Color::rgba8(255, 179, 0);
    case DailyShareCard::Mark::Unused: break;
    }
    // Unused leaves the switch by break and takes this grey, as would a value outside the enum.
    return engine::Color::rgba8(176, 190, 197);
}

engine::Vec2 DailyCardPicture::squareCentre(std::size_t i, std::size_t count) {
    // count is unsigned, so count - 1 would wrap to a huge number at zero; the test keeps the gap
    // total at 0. Three squares give 3 x 64 + 2 x 16 = 224, so left is 248 and the centres are at
    // x 280, 360 and 440, y 282.
    const float row = static_cast<float>(count) * kSquare + static_cast<float>(count > 0 ? count - 1 : 0) * kSquareGap;
    const float left = (static_cast<float>(kSize.w) - row) / 2;
    return {left + static_cast<float>(i) * (kSquare + kSquareGap) + kSquare / 2, kSquaresY + kSquare / 2};
}

std::optional<engine::ImageData> DailyCardPicture::draw(const DailyShareCard::Words& words, std::int64_t day,
                                                        bool solved, const std::vector<DailyShareCard::Mark>& marks,
                                                        int millis) {
    std::string error;
    const std::unique_ptr<engine::render::Picture> picture = engine::render::Picture::create(kSize, &error);
    if (!picture) {
        core::Logs::warn("no daily card picture: " + error);
        return std::nullopt;
    }
    engine::render::Renderer& r = picture->renderer();
    const auto w = static_cast<float>(kSize.w);
    const auto h = static_cast<float>(kSize.h);
    r.beginFrame(true);
    r.fill({0, 0, w, h}, ui::palette::background, 0);
    r.fill({16, 16, w - 32, h - 32}, ui::palette::card, 28);

    engine::render::TextLayout title;
    title.pixelSize = 40;
    title.bold = true;
    title.wrap = false;
    r.text(words.title + " #" + std::to_string(day), title, {40, 36, w - 80, 60}, ui::palette::ink);

    engine::render::TextLayout status = title;
    status.pixelSize = 34;
    r.text(solved ? words.solved : words.notSolved, status, {40, 104, w - 80, 50},
           solved ? colorOf(DailyShareCard::Mark::Reached) : engine::Color::rgba8(229, 57, 53));

    // Set up even when unsolved, because the footer copies its regular weight and single-line
    // setting from here.
    engine::render::TextLayout detail = title;
    detail.pixelSize = 28;
    detail.bold = false;
    if (solved)
        r.text(words.linesUsed + ": " + std::to_string(marks.size()) + "   " + words.time + ": " +
                   DailyShareCard::clock(millis),
               detail, {40, 164, w - 80, 44}, ui::palette::inkSoft);

    // Nothing limits the row: eight squares take 624 pixels, while nine take 704 and overrun the
    // 688-pixel card.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const engine::Vec2 c = squareCentre(i, marks.size());
        r.fill({c.x - kSquare / 2, c.y - kSquare / 2, kSquare, kSquare}, colorOf(marks[i]), 10);
    }

    engine::render::TextLayout footer = detail;
    footer.pixelSize = 22;
    r.text(words.product, footer, {40, h - 70, w - 80, 36}, ui::palette::inkSoft);
    return picture->pixels();
}

std::optional<std::string> DailyCardPicture::save(const DailyShareCard::Words& words, std::int64_t day, bool solved,
                                                  const std::vector<DailyShareCard::Mark>& marks, int millis) {
    const std::optional<engine::ImageData> image = draw(words, day, solved, marks, millis);
    // draw has already logged the reason, so nothing is logged here.
    if (!image)
        return std::nullopt;
    // The name depends on the day alone, so saving the same day again targets the same path.
    const std::string path = (engine::DataDir::get() / ("daily-" + std::to_string(day) + ".png")).string();
    if (!engine::Image::savePng(*image, path)) {
        core::Logs::warn("the daily card picture could not be written to " + path);
        return std::nullopt;
    }
    core::Logs::write(core::LogLevel::Info, "daily card picture: " + path);
    return path;
}

} // namespace screens
