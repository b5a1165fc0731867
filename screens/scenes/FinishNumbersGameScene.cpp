// "FinishNumbersGameScene": the results screen, in the mode's colour.
//
// Canvas                      CanvasFinishNumbers, SceneManagerTarvo, BackButton
//   ButtonBack                the on-screen back button (BackButton.ButtonBack)
//   PanelCoins                CoinsHelper: ImageCoin (where the coins land), TextCoins
//   ModeSuperior              ModeSuperior: ImageMode, TextMode ("result")
//   TextMode                  the mode title (empty but in the easy mode)
//   PanelPoints               TextPointsTitle, TextPunts, ImageClock, TextTemps, paquetCoin/TextCoinDown;
//                             the points and the time move to its middle once the pack is hidden
//   PanelPuzzle               TextObjectiu, TextCifras, TextUserAnswer and their titles
//   PanelBoards               RowMode and RowGlobal: a board button, score and rank with
//                             their up markers, the moving wait marker, and the note
//                             for a row without an entry (TextNoEntry)
//   PanelButtons              ButtonShare, ButtonNext, ButtonAchievements
//   CoinsRelease              where the coins leave, over the pack; last, so they fly on top
#include "applib/CanvasToast.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/UnsavedProgressNotice.h"
#include "coins/CoinsHelper.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "screens/CanvasFinishNumbers.h"
#include "screens/GamePref.h"
#include "screens/ModeSuperior.h"
#include "screens/WaitMarker.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/SceneBuilders.h"
#include "screens/scenes/UiKit.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::HAlign;
using engine::ui::Text;
using engine::ui::VAlign;

constexpr engine::Vec2 kTop{0.5f, 1}; // the canvas's top edge, centred
constexpr engine::Vec2 kTopLeft{0, 1};
constexpr float kCardWidth = 1000;

// The points card, and the coin pack in it: the release point is placed over the pack
// from these, outside the card.
constexpr float kPointsY = -640, kPointsHeight = 330;
constexpr float kPackX = -200, kPackY = 30, kPackSize = 210;
constexpr float kSummaryX = 300; // the points' and the time's centre beside the pack, from the card's left

const char* const kPlaceholder = "-"; // a board entry not known yet

Text* label(GameObject* parent, const std::string& name, engine::Vec2 anchor, float x, float y, float w, float h,
            std::string text, float size, Color color, HAlign align = HAlign::Center) {
    Text* t =
        ui::fitWidth(ui::addText(ui::place(name, parent, anchor, x, y, w, h), std::move(text), size, color, true));
    t->hAlign = align;
    return t;
}

Text* caption(GameObject* parent, const std::string& name, engine::Vec2 anchor, float x, float y, float w,
              const char* tag, HAlign align = HAlign::Center) {
    return label(parent, name, anchor, x, y, w, 60, applib::Idioma::getText(tag), 40, ui::palette::inkSoft, align);
}

GameObject* card(const std::string& name, GameObject* canvas, float y, float h) {
    GameObject* o = ui::place(name, canvas, kTop, 0, y, kCardWidth, h);
    ui::addPanel(o, ui::palette::card, 40)->raycastTarget = false;
    return o;
}

// A round dark button with a white icon, calling fn when given.
engine::ui::Button* roundButton(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                                float size, std::string_view icon, std::function<void()> fn = {}) {
    engine::ui::Button* b = ui::pictureButton(name, parent, anchor, x, y, size, "buttonRound");
    b->colors = engine::ui::ColorBlock::shadesOf(ui::palette::ink);
    ui::addPicture(ui::place("Icon", b->gameObject(), {0.5f, 0.5f}, 0, 0, size * 0.56f, size * 0.56f), icon);
    if (fn)
        b->onClick.addListener(std::move(fn));
    return b;
}

// Every control calls the screen only while it exists.
std::function<void()> call(CanvasFinishNumbers* screen, void (CanvasFinishNumbers::*action)()) {
    return [r = engine::Ref<CanvasFinishNumbers>(screen), action] {
        if (CanvasFinishNumbers* s = r.get())
            (s->*action)();
    };
}

void buildTopBar(GameObject* canvas, CanvasFinishNumbers* screen, BackButton* back) {
    back->ButtonBack = roundButton("ButtonBack", canvas, kTopLeft, 110, -110, 140, "iconBack");

    GameObject* pill = ui::place("PanelCoins", canvas, {1, 1}, -190, -110, 300, 120);
    ui::addPanel(pill, ui::palette::card, 60)->raycastTarget = false;
    GameObject* coin = ui::place("ImageCoin", pill, {0, 0.5f}, 70, 0, 90, 90);
    ui::addPicture(coin, "coin");
    Text* count = label(pill, "TextCoins", {0, 0.5f}, 200, 0, 170, 100, coins::CoinsHelper::getCoinsString(), 56,
                        ui::palette::ink);
    pill->addComponent<coins::CoinsHelper>()->TextCoins = count;
    screen->coinsUpMeter = coin;
}

void buildHeader(GameObject* canvas, CanvasFinishNumbers* screen) {
    GameObject* header = ui::place("ModeSuperior", canvas, kTop, 0, -300, 900, 170);
    auto* mode = header->addComponent<ModeSuperior>();
    mode->isFinish = true;
    mode->imagesMode = {nullptr, engine::Sprite::load("imageEasy"), engine::Sprite::load("imageMedium"),
                        engine::Sprite::load("ImageHard"), engine::Sprite::load("ImageInsane")};
    mode->imageMode = ui::addPicture(ui::place("ImageMode", header, {0, 0.5f}, 85, 0, 160, 160), "imageEasy");
    mode->textMode = label(header, "TextMode", {0, 0.5f}, 530, 0, 700, 150, "", 104, Color::white());
    screen->modeSuperior = mode;

    screen->textMode = label(canvas, "TextMode", kTop, 0, -425, 900, 70, "", 50, Color{1, 1, 1, 0.92f});
    // Toasts cover the header, under the coin counter and above the cards.
    ui::place("ToastSlot", canvas, kTop, 0, -320, 960, 200)->addComponent<applib::ToastSlot>();
}

// The points card in one of two shapes. While the coin pack is up, the points and the time
// fill the card's left part beside a divider; once the pack is hidden (its coins have
// flown, or none were due) they move to the card's middle and the divider goes, so no half
// of the card stays empty. The pack's own rules (when it hides) are the screen's.
class PointsCard final : public engine::Component {
public:
    std::vector<engine::Ref<GameObject>> summary; // the points and the time, moved together
    engine::Ref<GameObject> divider;
    engine::Ref<GameObject> pack;
    float shift = 0; // canvas units the summary moves right once alone on the card

    void start() override { lay(); }
    void update() override { lay(); }

private:
    bool m_alone = false;

    void lay() {
        const GameObject* p = pack.get();
        const bool alone = !p || !p->activeSelf();
        if (alone == m_alone)
            return;
        m_alone = alone;
        for (const engine::Ref<GameObject>& r : summary)
            if (GameObject* o = r.get())
                o->localPosition.x += alone ? shift : -shift;
        if (GameObject* d = divider.get())
            d->setActive(!alone);
    }
};

void buildPoints(GameObject* canvas, CanvasFinishNumbers* screen) {
    GameObject* panel = card("PanelPoints", canvas, kPointsY, kPointsHeight);
    auto* layout = panel->addComponent<PointsCard>();
    layout->shift = kCardWidth / 2 - kSummaryX;
    auto summary = [layout](GameObject* o) {
        layout->summary.emplace_back(o);
        return o;
    };
    summary(caption(panel, "TextPointsTitle", kTopLeft, kSummaryX, -50, 520, applib::tags::points)->gameObject());
    screen->textPunts = label(panel, "TextPunts", kTopLeft, kSummaryX, -150, 540, 140, "0", 130, ui::palette::ink);
    summary(screen->textPunts->gameObject());

    // The clock and the time under the points, about centred with them for a time of a few
    // seconds.
    GameObject* clock = summary(ui::place("ImageClock", panel, {0, 0}, kSummaryX - 115, 70, 72, 72));
    ui::addPicture(clock, "iconClock")->color = ui::palette::inkSoft;
    screen->textTemps =
        label(panel, "TextTemps", {0, 0}, kSummaryX + 105, 70, 340, 90, "", 60, ui::palette::ink, HAlign::Left);
    summary(screen->textTemps->gameObject());

    GameObject* divider = ui::place("Divider", panel, {0, 0.5f}, 600, 0, 4, kPointsHeight - 80);
    ui::addPanel(divider, ui::palette::background)->raycastTarget = false;
    layout->divider = divider;

    GameObject* pack = ui::place("paquetCoin", panel, {1, 0.5f}, kPackX, kPackY, kPackSize, kPackSize);
    ui::addPicture(pack, "paquetCoin");
    // One label for the reward and the count the flying coins take down.
    Text* reward = label(pack, "TextCoinDown", {0.5f, 0}, 0, -40, 260, 90, "", 72, Color::rgba8(230, 126, 0));
    screen->paquetCoin = pack;
    screen->textCoins = reward;
    screen->textCoinDown = reward;
    layout->pack = pack;
}

void buildPuzzle(GameObject* canvas, CanvasFinishNumbers* screen) {
    GameObject* panel = card("PanelPuzzle", canvas, -1045, 420);
    caption(panel, "TextTargetTitle", kTopLeft, 215, -50, 380, applib::tags::target);
    screen->textObjectiu = label(panel, "TextObjectiu", kTopLeft, 215, -145, 380, 130, "", 120, ui::palette::ink);
    caption(panel, "TextNumbersTitle", kTopLeft, 215, -250, 380, applib::tags::numbers);
    // Six numbers of up to three digits on one line, never one of them alone on a second:
    // the widest deal ("100 75 50 9 8 7") shrinks the font to about 39.
    Text* numbers = label(panel, "TextCifras", kTopLeft, 225, -335, 410, 120, "", 50, ui::palette::ink);
    screen->textCifras = numbers;

    GameObject* divider = ui::place("Divider", panel, {0, 0.5f}, 440, 0, 4, 340);
    ui::addPanel(divider, ui::palette::background)->raycastTarget = false;

    caption(panel, "TextSolutionTitle", kTopLeft, 720, -50, 500, applib::tags::yourSolution);
    // Up to five lines, each kept whole: the font shrinks for the longest.
    Text* lines = ui::fitWidth(
        ui::addText(ui::place("TextUserAnswer", panel, kTopLeft, 720, -240, 500, 310), "", 44, ui::palette::ink, true));
    lines->hAlign = HAlign::Left;
    lines->vAlign = VAlign::Top;
    screen->textUserAnswer = lines;
}

struct BoardRow {
    engine::ui::Button* button;
    Text* value;
    Text* rank;
    GameObject* valueUp;
    GameObject* rankUp;
    GameObject* load;
    Text* noEntry;
};

// One board across the card: its button (icon and title), the score and the rank, an up
// marker after each, and the wait marker where the rank's marker goes.
BoardRow boardRow(GameObject* panel, const std::string& name, float y, const char* titleTag, std::string_view icon) {
    GameObject* row = ui::place(name, panel, kTopLeft, 500, y, kCardWidth, 150);
    BoardRow r{};

    constexpr float titleWidth = 300;
    GameObject* b = ui::place("ButtonLeaderBoard", row, {0, 0.5f}, 230, 0, 420, 130);
    ui::addPanel(b, Color::white(), 40);
    r.button = b->addComponent<engine::ui::Button>();
    r.button->colors = engine::ui::ColorBlock::shadesOf(GamePref::getGameColor());
    ui::addPicture(ui::place("Image", b, {0, 0.5f}, 60, 0, 80, 80), icon);
    Text* title = ui::addText(ui::place("Text", b, {0, 0.5f}, 110 + titleWidth / 2, 0, titleWidth, 120),
                              applib::Idioma::getText(titleTag), 36, Color::white(), true);
    title->hAlign = HAlign::Left; // wraps at blanks; a word too long for a line shrinks the title

    caption(row, "TextScoreTitle", {0, 0.5f}, 580, 40, 230, applib::tags::score);
    r.value = label(row, "TextScoreValue", {0, 0.5f}, 580, -25, 230, 90, kPlaceholder, 60, ui::palette::ink);
    r.valueUp = ui::place("ImageValueUp", row, {0, 0.5f}, 725, -25, 56, 56);
    ui::addPicture(r.valueUp, "imageUp");

    // Wider than its value, for the longer translations at 12 px from a 1280 x 720 window up.
    caption(row, "TextRankTitle", {0, 0.5f}, 850, 40, 230, applib::tags::rank);
    r.rank = label(row, "TextScoreRank", {0, 0.5f}, 850, -25, 170, 90, kPlaceholder, 60, ui::palette::ink);
    r.rankUp = ui::place("ImageRankUp", row, {0, 0.5f}, 958, -25, 56, 56);
    ui::addPicture(r.rankUp, "imageUp");
    r.load = ui::place("ImageLoad", row, {0, 0.5f}, 958, -25, 64, 64);
    r.load->addComponent<WaitMarker>();
    // Across the score and the rank, for a row without an entry.
    r.noEntry = label(row, "TextNoEntry", {0, 0.5f}, 700, -25, 470, 90, "", 44, ui::palette::inkSoft);
    r.noEntry->gameObject()->setActive(false);

    r.valueUp->setActive(false);
    r.rankUp->setActive(false);
    return r;
}

void buildBoards(GameObject* canvas, CanvasFinishNumbers* screen) {
    GameObject* panel = card("PanelBoards", canvas, -1455, 340);
    const BoardRow mode = boardRow(panel, "RowMode", -90, applib::tags::modeBoard, "imageEasy");
    const BoardRow global = boardRow(panel, "RowGlobal", -250, applib::tags::globalBoard, "iconLeaderboard");
    GameObject* line = ui::place("Divider", panel, {0.5f, 0.5f}, 0, 0, kCardWidth - 80, 4);
    ui::addPanel(line, ui::palette::background)->raycastTarget = false;

    mode.button->onClick.addListener(call(screen, &CanvasFinishNumbers::openLeaderBoard));
    global.button->onClick.addListener(call(screen, &CanvasFinishNumbers::openLeaderBoardGlobal));
    screen->imageMode = mode.button->gameObject()->findChild("Image")->getComponent<engine::ui::Image>();
    screen->textScoreValue = mode.value;
    screen->textScoreRank = mode.rank;
    screen->imageValueUp = mode.valueUp;
    screen->imageRankUp = mode.rankUp;
    screen->imageLoad = mode.load;
    screen->textNoEntry = mode.noEntry;
    screen->textScoreValueGlobal = global.value;
    screen->textScoreRankGlobal = global.rank;
    screen->imageValueUpGlobal = global.valueUp;
    screen->imageRankUpGlobal = global.rankUp;
    screen->imageLoadGlobal = global.load;
    screen->textNoEntryGlobal = global.noEntry;
}

void buildButtons(GameObject* canvas, CanvasFinishNumbers* screen) {
    GameObject* panel = ui::place("PanelButtons", canvas, {0.5f, 0}, 0, 140, kCardWidth, 180);
    roundButton("ButtonShare", panel, {0.5f, 0.5f}, -400, 0, 170, "iconShare",
                call(screen, &CanvasFinishNumbers::sharePoints));
    engine::ui::Button* next = ui::textButton("ButtonNext", panel, {0.5f, 0.5f}, 0, 0, 520, 170,
                                              applib::Idioma::getText(applib::tags::next), ui::palette::ink, 64);
    next->onClick.addListener(call(screen, &CanvasFinishNumbers::buttonClickSiguiente));
    ui::addKeys(next, {engine::Key::Return});
    // Room for the arrow at the right of the label.
    GameObject* text = next->gameObject()->findChild("Text");
    text->rect.stretch = false;
    text->rect.anchor = {0, 0.5f};
    text->rect.size = {380, 150};
    text->localPosition = {215, 0, 0};
    ui::fitWidth(text->getComponent<Text>());
    ui::addPicture(ui::place("Icon", next->gameObject(), {1, 0.5f}, -75, 0, 80, 80), "iconNext");
    roundButton("ButtonAchievements", panel, {0.5f, 0.5f}, 400, 0, 170, "iconAchievements",
                call(screen, &CanvasFinishNumbers::openAchivements));
}

// The landscape canvas (1920 x 1080) in two columns: the points and the puzzle on the
// left, the mode, the boards and the buttons on the right; the top row keeps its corners.
void layOutLandscape(ui::LandscapeLayout* wide, GameObject* canvas) {
    constexpr engine::Vec2 bottom{0.5f, 0};
    constexpr float left = -480, right = 480; // the columns' centres from the canvas's
    constexpr float cards = 0.9f; // 900 wide
    constexpr float pointsY = -390;
    const auto at = [wide, canvas](const char* name, ui::Placement p) {
        if (GameObject* o = canvas->findChild(name))
            wide->add(o, p);
    };
    at("PanelPoints", {kTop, left, pointsY, kCardWidth, kPointsHeight, cards});
    at("PanelPuzzle", {kTop, left, -800, kCardWidth, 420, cards});
    // Over the pack, as in portrait, in the scaled card.
    at("CoinsRelease", {kTop, left + (kCardWidth / 2 + kPackX) * cards, pointsY + kPackY * cards, 10, 10});
    at("ModeSuperior", {kTop, right, -255, 900, 170});
    at("TextMode", {kTop, right, -385, 900, 70});
    at("ToastSlot", {kTop, right, -290, 960, 200});
    at("PanelBoards", {kTop, right, -600, kCardWidth, 340, cards});
    at("PanelButtons", {bottom, right, 150, kCardWidth, 180, cards});
}

void build(engine::Scene&) {
    const NavigableScreen frame = navigableScreen(GamePref::getGameColor());
    GameObject* canvas = frame.canvas;
    ui::LandscapeLayout* wide = frame.wide;
    BackButton* back = frame.back;
    auto* screen = canvas->addComponent<CanvasFinishNumbers>();

    buildTopBar(canvas, screen, back);
    buildHeader(canvas, screen);
    buildPoints(canvas, screen);
    buildPuzzle(canvas, screen);
    buildBoards(canvas, screen);
    buildButtons(canvas, screen);

    // Over the pack, in canvas units from the top centre.
    GameObject* release = ui::place("CoinsRelease", canvas, kTop, kCardWidth / 2 + kPackX, kPointsY + kPackY, 10, 10);
    screen->coinsNewCoins = release;
    layOutLandscape(wide, canvas);
}

} // namespace

void registerFinishNumbersGameScene() { engine::SceneManager::registerScene(SceneManagerTarvo::finishScene, build); }

} // namespace screens::scenes
