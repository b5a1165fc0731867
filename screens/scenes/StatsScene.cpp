// "StatsScene": the statistics, read when the scene loads.
//
// Canvas                      SceneManagerTarvo, BackButton (to the menu)
//   ButtonBack, TextTitle
//   PanelDaily                TextDailyTitle; Figure0..5 (Title, Value): played, solved,
//                             streak, best streak, average time, best time; Lines:
//                             TextLinesTitle, Bar1..5 (Fill, Count, Lines)
//   TextDailyRank             DailyRankText: today's rank on the online service (with one only)
//   PanelModes                TextLevelsTitle, TextScoreTitle, TextHintsTitle; Mode1..4 (Name,
//                             Levels, Score, Hints)
#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/UnsavedProgressNotice.h"
#include "engine/SceneManager.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/DailyGame.h"
#include "screens/DailyRankText.h"
#include "screens/DailyShareCard.h"
#include "screens/GamePref.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/SceneBuilders.h"
#include "screens/scenes/UiKit.h"

#include <algorithm>
#include <array>

namespace screens::scenes {
namespace {

using applib::Idioma;
using engine::Color;
using engine::GameObject;
using engine::ui::Text;

// Top centre of the parent: offsets from it use negative y to go down, which is why the y values
// below are mostly negative.
constexpr engine::Vec2 kTop{0.5f, 1};
const Color kDailyColor = Color::rgba8(0, 137, 123);

// One-line text that ui::fitWidth shrinks when it is too long for w. Text that should wrap at its
// full size goes through ui::addText directly instead.
Text* label(GameObject* parent, const std::string& name, engine::Vec2 anchor, float x, float y, float w, float h,
            std::string text, float size, Color color, bool bold = true) {
    return ui::fitWidth(ui::addText(ui::place(name, parent, anchor, x, y, w, h), std::move(text), size, color, bold));
}

// A rounded backing panel, 1000 units wide and centred at y below the top edge. It is decoration,
// so it does not take part in raycasts.
GameObject* card(const std::string& name, GameObject* canvas, float y, float h) {
    GameObject* o = ui::place(name, canvas, kTop, 0, y, 1000, h);
    ui::addPanel(o, ui::palette::card, 40)->raycastTarget = false;
    return o;
}

// An empty value means there is no time to show; it becomes an en dash, so that it cannot be read
// as a time of zero.
std::string timeOrDash(const std::optional<int>& millis) {
    return millis ? DailyShareCard::clock(*millis) : std::string("\u2013");
}

// Fills the daily card from one history snapshot: six figures in two rows of three, then one bar
// for each number of lines used.
void buildDaily(GameObject* canvas) {
    // When the current day is not available, day 1 stands in so that the streak can still be
    // computed.
    const std::int64_t today = DailyGame::today().value_or(1);
    const DailyHistory h = DailyGame::history();
    GameObject* panel = card("PanelDaily", canvas, -640, 860);
    label(panel, "TextDailyTitle", kTop, 0, -55, 900, 80, Idioma::getText(applib::tags::dailyTitle), 60, kDailyColor);
    const std::array<std::pair<const char*, std::string>, 6> figures{{
        {applib::tags::daysPlayed, std::to_string(h.played())},
        {applib::tags::dailySolved, std::to_string(h.solved())},
        {applib::tags::streak, std::to_string(h.currentStreak(today))},
        {applib::tags::bestStreak, std::to_string(h.bestStreak())},
        {applib::tags::averageTime, timeOrDash(h.averageMillis())},
        {applib::tags::bestTime, timeOrDash(h.bestMillis())},
    }};
    // The index gives the cell: i % 3 picks a column at x -320, 0 or 320, and the first three go
    // on the upper row. Figure 4 lands at x 0, y -390.
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const float x = (static_cast<float>(i % 3) - 1) * 320;
        const float y = i < 3 ? -210.f : -390.f;
        GameObject* f = ui::place("Figure" + std::to_string(i), panel, kTop, x, y, 300, 170);
        label(f, "Value", kTop, 0, -45, 300, 90, figures[i].second, 72, ui::palette::ink);
        ui::addText(ui::place("Title", f, kTop, 0, -135, 300, 90), Idioma::getText(figures[i].first), 36,
                    ui::palette::inkSoft); // two lines rather than a smaller size
    }
    GameObject* lines = ui::place("Lines", panel, kTop, 0, -700, 900, 380);
    label(lines, "TextLinesTitle", kTop, 0, -25, 900, 56, Idioma::getText(applib::tags::linesUsed), 40,
          ui::palette::inkSoft);
    // Entry 0 counts the solutions with one line, so bar n reads entry n - 1.
    const std::array<int, DailyHistory::kMostLines> used = h.linesUsed();
    // The longest bar sets the scale. The floor of 1 keeps the division below valid while every
    // count is still zero.
    const int most = std::max(1, *std::max_element(used.begin(), used.end()));
    for (int n = 1; n <= DailyHistory::kMostLines; ++n) {
        // Rows are 58 units apart and bars 50 high, which leaves 8 between them: bar 1 is at -85,
        // bar 5 would be at -317.
        const float y = -85.f - 58.f * static_cast<float>(n - 1);
        GameObject* bar = ui::place("Bar" + std::to_string(n), lines, kTop, 0, y, 900, 50);
        label(bar, "Lines", {0, 0.5f}, 40, 0, 80, 50, std::to_string(n), 40, ui::palette::ink);
        const int count = used[static_cast<std::size_t>(n - 1)];
        // Widths run from 60 for a count of zero to 700 for the highest count. With a count of 3
        // and a highest of 6, the bar is 60 + 320 = 380 wide. The minimum leaves room for the
        // number inside the bar.
        const float width = 60.f + 640.f * static_cast<float>(count) / static_cast<float>(most);
        // The centre moves with half the width, so every bar starts at x 100, clear of the line
        // number on its left.
        GameObject* fill = ui::place("Fill", bar, {0, 0.5f}, 100 + width / 2, 0, width, 46);
        ui::addPanel(fill, count > 0 ? kDailyColor : ui::palette::bars, 10)->raycastTarget = false;
        // Anchored to the bar's right end, so the number follows the bar's length. Its 60-unit box
        // exactly fills the shortest bar.
        Text* c = label(fill, "Count", {1, 0.5f}, -30, 0, 60, 46, std::to_string(count), 34, Color::white());
        c->hAlign = engine::ui::HAlign::Right;
    }
}

// Lays out a table: a row of column titles, then one row per game mode, both placed from the same
// column centres.
void buildModes(GameObject* canvas) {
    GameObject* panel = card("PanelModes", canvas, -1540, 600);
    // Centres of the name, levels, score and hints columns. The name column has no title, so title
    // k sits over column k + 1.
    constexpr std::array<float, 4> kColumns{-310, -30, 180, 385};
    // Column titles break into lines rather than shrink: two words fit a column's width.
    const std::array<std::pair<const char*, const char*>, 3> kTitles{{{"TextLevelsTitle", applib::tags::levelsWon},
                                                                      {"TextScoreTitle", applib::tags::bestScore},
                                                                      {"TextHintsTitle", applib::tags::hintsBought}}};
    for (std::size_t k = 0; k < kTitles.size(); ++k)
        ui::addText(ui::place(kTitles[k].first, panel, kTop, kColumns[k + 1], -70, 200, 110),
                    Idioma::getText(kTitles[k].second), 36, ui::palette::inkSoft);
    static constexpr std::array<const char*, 4> kModeTags{applib::tags::modeEasy, applib::tags::modeMedium,
                                                          applib::tags::modeHard, applib::tags::modeInsane};
    // Modes are numbered from 1 in GamePref, while the tag array starts at 0, hence the mode - 1
    // below.
    for (int mode = 1; mode <= 4; ++mode) {
        const float y = -190.f - 105.f * static_cast<float>(mode - 1);
        GameObject* row = ui::place("Mode" + std::to_string(mode), panel, kTop, 0, y, 1000, 100);
        const Color c = applib::ColorUtil::hexToColor(GamePref::getGameColorHex(mode));
        label(row, "Name", kTop, kColumns[0], -50, 320, 80,
              Idioma::getText(kModeTags[static_cast<std::size_t>(mode - 1)]), 50, c);
        // The stored level number is one ahead of the count shown: 8 gives 7. The floor turns a
        // stored 0 into 0 rather than -1.
        label(row, "Levels", kTop, kColumns[1], -50, 240, 80,
              std::to_string(std::max(GamePref::getLevelNumbers(mode) - 1, 0)), 50, ui::palette::ink);
        // The score is formatted for the language in use, so it is passed through scoreCulture
        // rather than std::to_string.
        label(row, "Score", kTop, kColumns[2], -50, 200, 80,
              CanvasGameNumbers::scoreCulture(GamePref::getBestScore(mode), Idioma::getIdioma()), 44, ui::palette::ink);
        label(row, "Hints", kTop, kColumns[3], -50, 190, 80, std::to_string(GamePref::getHintsBought(mode)), 50,
              ui::palette::ink);
    }
}

// The landscape canvas (1920 x 1080): the daily puzzle's figures on the left, the modes'
// on the right, both cards a little smaller so that they fit side by side.
void layOutLandscape(ui::LandscapeLayout* wide, GameObject* canvas) {
    // Scale of both cards. A 1000-unit card becomes 930 wide, so centres at -475 and 475 leave 20
    // units between the cards and 20 to each side of the 1920 canvas.
    constexpr float card = 0.93f;
    // Looks the object up by name and skips it when absent, so a renamed object silently loses its
    // landscape placement.
    const auto at = [wide, canvas](const char* name, ui::Placement p) {
        if (GameObject* o = canvas->findChild(name))
            wide->add(o, p);
    };
    at("TextTitle", {kTop, 0, -100, 1200, 120});
    // The two y values differ because the heights do: 860 and 600 scale to about 800 and 558,
    // which puts both top edges near -200.
    at("PanelDaily", {kTop, -475, -600, 1000, 860, card});
    at("PanelModes", {kTop, 475, -480, 1000, 600, card});
}

// Runs when the scene loads. The title and cards must exist before layOutLandscape, which finds
// them by name.
void build(engine::Scene&) {
    const NavigableScreen frame = navigableScreen(ui::palette::background);
    GameObject* canvas = frame.canvas;
    ui::LandscapeLayout* wide = frame.wide;
    BackButton* back = frame.back;
    // The button is handed to the BackButton component below, so the on-screen button and the back
    // key share one handler.
    engine::ui::Button* button = ui::pictureButton("ButtonBack", canvas, {0, 1}, 110, -110, 140, "buttonRound");
    button->colors = engine::ui::ColorBlock::shadesOf(ui::palette::ink);
    ui::addPicture(ui::place("Icon", button->gameObject(), {0.5f, 0.5f}, 0, 0, 78, 78), "iconBack");
    back->ButtonBack = button;
    label(canvas, "TextTitle", kTop, 0, -110, 660, 120, Idioma::getText(applib::tags::statistics), 80,
          ui::palette::ink);
    buildDaily(canvas);
    // Without online services neither the text nor its loader is created. The text spans -1080 to
    // -1230, in the gap between the daily card's lower edge at -1070 and the modes card's upper
    // edge at -1240.
    if (platform::gameservices::OnlineServices::enabled()) {
        // Between the two cards; its text comes from the service once it answers.
        // Two lines rather than a smaller size, where a language's text is long.
        Text* rank = ui::addText(ui::place("TextDailyRank", canvas, kTop, 0, -1155, 1000, 150), "", 46, kDailyColor);
        // The loader gets its text and day right after being added; the text stays empty until the
        // loader fills it.
        auto* loader = canvas->addComponent<DailyRankText>();
        loader->TextRank = rank;
        loader->day = DailyGame::today().value_or(1);
    }
    buildModes(canvas);
    layOutLandscape(wide, canvas);
}

} // namespace

// Registering stores the builder under the scene's name; the widgets are made when the scene is
// loaded.
void registerStatsScene() { engine::SceneManager::registerScene(SceneManagerTarvo::statsScene, build); }

} // namespace screens::scenes
