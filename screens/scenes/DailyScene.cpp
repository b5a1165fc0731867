// "DailyScene": the daily puzzle, its result and the past days.
//
// Canvas                      CanvasDaily, SceneManagerTarvo, BackButton (to the menu)
//   ButtonBack, ButtonStats   the on-screen back button; the statistics
//   TextTitle, TextDay        "Daily puzzle"; "#3 · 2027-01-03"
//   PanelResult               TextStatus, TextDetail, Marks/Mark0..4, TextStreak
//   ButtonPlay                the counted attempt, or a replay; TextNote under it
//   PanelArchive              TextArchiveTitle, ButtonEarlier, Day0..Day6, ButtonLater
//   PanelSolutions            TextYoursTitle, TextYourLines, TextShortestTitle, TextShortest
//   ButtonShare, ButtonPicture
#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/UnsavedProgressNotice.h"
#include "engine/SceneManager.h"
#include "screens/CanvasDaily.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/SceneBuilders.h"
#include "screens/scenes/UiKit.h"

#include <functional>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::HAlign;
using engine::ui::Text;

// The anchor is the middle of the parent's top edge, so offsets down the screen are negative.
constexpr engine::Vec2 kTop{0.5f, 1};
// The same colour as the menu's daily button, held there in a constant of its own: change both to
// keep them alike.
const Color kDailyColor = Color::rgba8(0, 137, 123);

// One-line text fitted to its width. Callers that pass an empty text store the returned pointer in
// CanvasDaily, which needs it to fill the label later.
Text* label(GameObject* parent, const std::string& name, engine::Vec2 anchor, float x, float y, float w, float h,
            std::string text, float size, Color color, bool bold = true) {
    Text* t =
        ui::fitWidth(ui::addText(ui::place(name, parent, anchor, x, y, w, h), std::move(text), size, color, bold));
    return t;
}

// Makes a click listener from a CanvasDaily method without arguments. It holds a Ref, not the raw
// pointer, and looks it up at each click, so a click after the screen is gone does nothing.
std::function<void()> call(CanvasDaily* screen, void (CanvasDaily::*action)()) {
    return [r = engine::Ref<CanvasDaily>(screen), action] {
        if (CanvasDaily* s = r.get())
            (s->*action)();
    };
}

// The icon takes 0.56 of the button's size, so it scales with it: 78.4 on a header button of 140,
// 56 on an archive arrow of 100.
engine::ui::Button* roundButton(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                                float size, std::string_view icon, Color c) {
    engine::ui::Button* b = ui::pictureButton(name, parent, anchor, x, y, size, "buttonRound");
    b->colors = engine::ui::ColorBlock::shadesOf(c);
    ui::addPicture(ui::place("Icon", b->gameObject(), {0.5f, 0.5f}, 0, 0, size * 0.56f, size * 0.56f), icon);
    return b;
}

// A 1000-wide panel hung from the top edge, with y at its centre: the result card at -470 and 360
// high covers -290 to -650. Changing a height therefore moves both edges, and the neighbours' y
// may have to follow. The panel is no raycast target, so it takes no pointer presses itself.
GameObject* card(const std::string& name, GameObject* canvas, float y, float h) {
    GameObject* o = ui::place(name, canvas, kTop, 0, y, 1000, h);
    ui::addPanel(o, ui::palette::card, 40)->raycastTarget = false;
    return o;
}

void buildHeader(GameObject* canvas, CanvasDaily* screen, BackButton* back) {
    // No listener is added here: the button is handed to the screen's BackButton component, which
    // carries out the back action for it and for the back key alike.
    back->ButtonBack = roundButton("ButtonBack", canvas, {0, 1}, 110, -110, 140, "iconBack", ui::palette::ink);
    roundButton("ButtonStats", canvas, {1, 1}, -110, -110, 140, "iconStats", ui::palette::ink)->onClick.addListener([] {
        SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::statsScene);
    });
    label(canvas, "TextTitle", kTop, 0, -110, 660, 120, applib::Idioma::getText(applib::tags::dailyTitle), 80,
          kDailyColor);
    screen->textDay = label(canvas, "TextDay", kTop, 0, -230, 900, 80, "", 52, ui::palette::inkSoft);
    // Toasts (a saved picture) cover the title row.
    ui::place("ToastSlot", canvas, kTop, 0, -170, 960, 220)->addComponent<applib::ToastSlot>();
}

// Builds the day's result empty: the texts start blank and the marks white, and the pointers
// stored in the screen are the way to set them.
void buildResult(GameObject* canvas, CanvasDaily* screen) {
    GameObject* panel = card("PanelResult", canvas, -470, 360);
    screen->textStatus = label(panel, "TextStatus", kTop, 0, -60, 900, 90, "", 72, ui::palette::ink);
    screen->textDetail = label(panel, "TextDetail", kTop, 0, -140, 900, 60, "", 44, ui::palette::inkSoft);
    GameObject* row = ui::place("Marks", panel, kTop, 0, -225, 600, 90);
    for (int i = 0; i < DailyHistory::kMostLines; ++i) {
        // Centres run from -220 in steps of 110: -220, -110, 0, 110, 220 for five marks, with gaps
        // of 24 between squares of 86. The start is fixed, so another kMostLines would leave the
        // row off centre.
        GameObject* m =
            ui::place("Mark" + std::to_string(i), row, {0.5f, 0.5f}, -220.f + 110.f * static_cast<float>(i), 0, 86, 86);
        screen->marks[static_cast<std::size_t>(i)] = ui::addPanel(m, Color::white(), 16);
        screen->marks[static_cast<std::size_t>(i)]->raycastTarget = false;
    }
    screen->textStreak = label(panel, "TextStreak", kTop, 0, -310, 900, 60, "", 42, ui::palette::ink);
}

// The button is built without a caption because it serves both the counted attempt and a replay;
// textPlay is kept apart from buttonPlay so that the wording can change on its own. Return presses
// it too.
void buildPlay(GameObject* canvas, CanvasDaily* screen) {
    engine::ui::Button* play = ui::textButton("ButtonPlay", canvas, kTop, 0, -760, 860, 170, "", kDailyColor, 64);
    play->onClick.addListener(call(screen, &CanvasDaily::buttonClickPlay));
    ui::addKeys(play, {engine::Key::Return});
    screen->buttonPlay = play;
    // Relies on textButton() naming its caption child "Text"; the result is used without a null
    // check, so the two must stay in step. The archive's day buttons do the same.
    screen->textPlay = ui::fitWidth(play->gameObject()->findChild("Text")->getComponent<Text>());
    screen->textNote =
        ui::addText(ui::place("TextNote", canvas, kTop, 0, -890, 960, 100), "", 40, ui::palette::inkSoft);
}

// The arrows hang from the panel's lower corners and the day buttons from its bottom middle, all
// at height 80, so they form one row beneath the title.
void buildArchive(GameObject* canvas, CanvasDaily* screen) {
    GameObject* panel = card("PanelArchive", canvas, -1060, 250);
    label(panel, "TextArchiveTitle", kTop, 0, -45, 900, 60, applib::Idioma::getText(applib::tags::dailyArchive), 42,
          ui::palette::inkSoft);
    engine::ui::Button* earlier = roundButton("ButtonEarlier", panel, {0, 0}, 70, 80, 100, "iconBack", kDailyColor);
    earlier->onClick.addListener(call(screen, &CanvasDaily::buttonClickEarlier));
    screen->buttonEarlier = earlier;
    engine::ui::Button* later = roundButton("ButtonLater", panel, {1, 0}, -70, 80, 100, "iconNext", kDailyColor);
    later->onClick.addListener(call(screen, &CanvasDaily::buttonClickLater));
    screen->buttonLater = later;
    for (int slot = 0; slot < CanvasDaily::kArchiveDays; ++slot) {
        // Seven slots run from -330 to 330, 10 apart at 100 wide. The outer edges lie at -380 and
        // 380, exactly where the arrows begin (centres at -430 and 430 on the 1000-wide card), so
        // wider buttons or another slot would overlap them.
        const float x = -330.f + 110.f * static_cast<float>(slot);
        engine::ui::Button* b = ui::textButton("Day" + std::to_string(slot), panel, {0.5f, 0}, x, 80, 100, 100, "",
                                               ui::palette::inkSoft, 34);
        ui::fitWidth(b->gameObject()->findChild("Text")->getComponent<Text>());
        // call() takes methods without arguments, so this listener is written out. The slot is
        // captured by value because the loop's variable is gone by the time of the click; the
        // handler gets the place in the row, not a date.
        b->onClick.addListener([r = engine::Ref<CanvasDaily>(screen), slot] {
            if (CanvasDaily* s = r.get())
                s->buttonClickArchive(slot);
        });
        screen->archive[static_cast<std::size_t>(slot)] = b;
    }
}

// Two columns centred on the quarter points of the 1000-wide card: 460 wide each, they cover 20 to
// 480 and 520 to 980, leaving 40 between them.
void buildSolutions(GameObject* canvas, CanvasDaily* screen) {
    GameObject* panel = card("PanelSolutions", canvas, -1430, 440);
    // The titles break into two lines rather than shrink below what a wide window can read.
    ui::addText(ui::place("TextYoursTitle", panel, {0.25f, 1}, 0, -60, 460, 100),
                applib::Idioma::getText(applib::tags::yourSolution), 40, ui::palette::inkSoft, true);
    ui::addText(ui::place("TextShortestTitle", panel, {0.75f, 1}, 0, -60, 460, 100),
                applib::Idioma::getText(applib::tags::dailyShortest), 40, ui::palette::inkSoft, true);
    Text* yours =
        ui::addText(ui::place("TextYourLines", panel, {0.25f, 1}, 0, -270, 460, 300), "", 44, ui::palette::ink, true);
    // Without wrapping, a long calculation is not broken over two rows, and top alignment starts
    // both lists at the same height even when one has fewer lines.
    yours->wrap = false;
    yours->vAlign = engine::ui::VAlign::Top;
    screen->textYourLines = yours;
    Text* shortest =
        ui::addText(ui::place("TextShortest", panel, {0.75f, 1}, 0, -270, 460, 300), "", 44, ui::palette::ink, true);
    shortest->wrap = false;
    shortest->vAlign = engine::ui::VAlign::Top;
    screen->textShortest = shortest;
    screen->panelSolutions = panel;
}

void buildShare(GameObject* canvas, CanvasDaily* screen) {
    engine::ui::Button* share = ui::textButton("ButtonShare", canvas, {0.5f, 0}, -250, 130, 460, 150,
                                               applib::Idioma::getText(applib::tags::share), ui::palette::ink, 52);
    share->onClick.addListener(call(screen, &CanvasDaily::buttonClickShare));
    // The screen gets the game objects here, not the Button components as with the play and
    // archive buttons.
    screen->buttonShare = share->gameObject();
    engine::ui::Button* picture =
        ui::textButton("ButtonPicture", canvas, {0.5f, 0}, 250, 130, 460, 150,
                       applib::Idioma::getText(applib::tags::sharePicture), ui::palette::ink, 44);
    picture->onClick.addListener(call(screen, &CanvasDaily::buttonClickPicture)); // wraps to two lines if need be
    screen->buttonPicture = picture->gameObject();
}

// The landscape canvas (1920 x 1080) in two columns under the title: the day's result,
// the play button and its note on the left with the share buttons at the foot; the archive
// and the solutions on the right. The cards are a little smaller, so two fit side by side.
void layOutLandscape(ui::LandscapeLayout* wide, GameObject* canvas) {
    constexpr engine::Vec2 bottom{0.5f, 0};
    // At 0.93 a 1000-wide card measures 930. Centred 475 from the middle it runs from 10 to 940,
    // so the columns stand 20 apart and end 20 short of the 1920 canvas's edges. Change the scale
    // and the offsets together.
    constexpr float left = -475, right = 475, card = 0.93f;
    // Pieces are found by the names the builders gave them. A name that finds nothing is skipped
    // without a message, so renaming an object means renaming it here too.
    const auto at = [wide, canvas](const char* name, ui::Placement p) {
        if (GameObject* o = canvas->findChild(name))
            wide->add(o, p);
    };
    at("TextTitle", {kTop, 0, -90, 1200, 110});
    at("TextDay", {kTop, 0, -190, 1200, 70});
    at("ToastSlot", {kTop, 0, -150, 960, 220});
    at("PanelResult", {kTop, left, -420, 1000, 360, card});
    at("ButtonPlay", {kTop, left, -700, 860, 170, card});
    at("TextNote", {kTop, left, -840, 960, 80, card});
    // The pair is centred on the left column, 235 to either side of it: centres at -710 and -240,
    // each button 427.8 wide after scaling.
    at("ButtonShare", {bottom, left - 235, 110, 460, 150, card});
    at("ButtonPicture", {bottom, left + 235, 110, 460, 150, card});
    at("PanelArchive", {kTop, right, -360, 1000, 250, card});
    at("PanelSolutions", {kTop, right, -740, 1000, 440, card});
}

void build(engine::Scene&) {
    const NavigableScreen frame = navigableScreen(ui::palette::background);
    GameObject* canvas = frame.canvas;
    ui::LandscapeLayout* wide = frame.wide;
    BackButton* back = frame.back;
    // Added before the builders run, since they store their widgets in it and bind their clicks to
    // it.
    auto* screen = canvas->addComponent<CanvasDaily>();
    buildHeader(canvas, screen, back);
    buildResult(canvas, screen);
    buildPlay(canvas, screen);
    buildArchive(canvas, screen);
    buildSolutions(canvas, screen);
    buildShare(canvas, screen);
    // Comes last because it looks the finished objects up by name; run earlier, it would find
    // nothing to place.
    layOutLandscape(wide, canvas);
}

} // namespace

// Ties the scene's name to its builder. The menu's daily button opens the scene by the same
// SceneManagerTarvo::dailyScene, so the name has one source.
void registerDailyScene() { engine::SceneManager::registerScene(SceneManagerTarvo::dailyScene, build); }

} // namespace screens::scenes
