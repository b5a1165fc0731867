// "NumbersGameScene": the level screen, then the game screen on the same scene.
//
// Canvas                      CanvasGameNumbers (disabled until start), Timer, TimerDisplay,
//                             BackButton (the back key)
//   CanvasLevel               CanvasGameLevel: mode, picture, level badge, start, picker
//   CanvasGame                inactive until start
//     TopBar                  ButtonBack, TextAcumulatTitol, TextAcumulat, ButtonHelp, PanelCoins
//     PanelTarget             TextTarget, TextBestResult
//     PanelTime               Bar, TextTime
//     PanelLines              Line0..Line4, ImageExact
//     PanelUserNumbers        Number0..Number5
//     PanelSigns              ButtonAddition..ButtonDivision, ButtonBackOne, ButtonDeleteAll
//     DialogHelp              ImageBackground (as tall as its content): TextTitle, TextDialogHelp,
//                             Buttons/ButtonHelp1..4, ButtonClose; ToastSlot above the card
#include "applib/CanvasToast.h"
#include "applib/ColorUtil.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/UnsavedProgressNotice.h"
#include "coins/CoinsHelper.h"
#include "core/TextLines.h"
#include "engine/SceneManager.h"
#include "engine/Sprite.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "platform/Overlay.h"
#include "puzzle/Params.h"
#include "screens/CanvasGameLevel.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/DailyGame.h"
#include "screens/GamePref.h"
#include "screens/GetSavedLeaderboard.h"
#include "screens/HelpDialogLook.h"
#include "screens/Settle.h"
#include "screens/Timer.h"
#include "screens/TimerDisplay.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/GuideOverlay.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/LevelPicker.h"
#include "screens/scenes/SceneBuilders.h"
#include "screens/scenes/UiKit.h"

#include <array>
#include <functional>
#include <string>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::Text;

constexpr float kTop = 1; // anchor row: the top edge of the parent

// Puts the price into the translated text in place of its first "{n}"; the 3 is the length of that
// marker. With coins 10, "{n}" becomes "10" and the words around it stay. A translation without
// the marker comes back unchanged, so the label then shows no number.
std::string costText(int coins) {
    std::string t = applib::Idioma::getText(applib::tags::costCoins);
    if (auto at = t.find("{n}"); at != std::string::npos)
        t.replace(at, 3, std::to_string(coins));
    return t;
}

// A round button showing a picture, calling fn when clicked.
engine::ui::Button* iconButton(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                               float size, std::string_view sprite, std::function<void()> fn) {
    engine::ui::Button* b = ui::pictureButton(name, parent, anchor, x, y, size, sprite);
    b->onClick.addListener(std::move(fn));
    return b;
}

// A round button in colour c with a white icon on it.
engine::ui::Button* roundIcon(const std::string& name, GameObject* parent, engine::Vec2 anchor, float x, float y,
                              float size, std::string_view icon, Color c, std::function<void()> fn) {
    // The click handler is moved on through iconButton into the button's onClick, so fn is empty
    // from here on.
    engine::ui::Button* b = iconButton(name, parent, anchor, x, y, size, "buttonRound", std::move(fn));
    b->colors = engine::ui::ColorBlock::shadesOf(c);
    // The icon takes six tenths of the button, leaving a ring of colour around it: 84 units on a
    // button of 140.
    GameObject* glyph = ui::place("Icon", b->gameObject(), {0.5f, 0.5f}, 0, 0, size * 0.6f, size * 0.6f);
    ui::addPicture(glyph, icon);
    return b;
}

// Both screens call this, so the scene holds two coin panels, each with a CoinsHelper of its own.
// The panel hangs from the parent's top right corner, so x and y are negative to bring it inward.
// Inside, the coin spans 25 to 115 and the count 115 to 285 of the 300 units.
void buildCoins(GameObject* parent, float x, float y) {
    GameObject* pill = ui::place("PanelCoins", parent, {1, kTop}, x, y, 300, 120);
    ui::addPanel(pill, ui::palette::card, 60)->raycastTarget = false;
    GameObject* coin = ui::place("ImageCoin", pill, {0, 0.5f}, 70, 0, 90, 90);
    ui::addPicture(coin, "coin");
    GameObject* count = ui::place("TextCoins", pill, {0, 0.5f}, 200, 0, 170, 100);
    Text* text = ui::addText(count, coins::CoinsHelper::getCoinsString(), 56, ui::palette::ink, true);
    // The label already shows the amount at the time of building; the helper gets the same label
    // as its TextCoins.
    pill->addComponent<coins::CoinsHelper>()->TextCoins = text;
}

// --- Level screen --------------------------------------------------------------------

CanvasGameLevel* buildLevelScreen(GameObject* canvas) {
    // Read once, while the scene is built: the title, the back button and the start button all
    // take this one value.
    const Color modeColor = GamePref::getGameColor();
    GameObject* level = ui::fill("CanvasLevel", canvas);
    // Made before the elements, since the lines below fill its fields as each element comes up.
    // Its links to the game screen are missing until build() sets them at the end.
    auto* controller = level->addComponent<CanvasGameLevel>();

    roundIcon("ButtonBack", level, {0, kTop}, 110, -110, 140, "iconBack", modeColor,
              [] { SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::mainScene); });
    buildCoins(level, -190, -110);

    static constexpr std::array<const char*, 4> kModeTags{applib::tags::modeEasy, applib::tags::modeMedium,
                                                          applib::tags::modeHard, applib::tags::modeInsane};
    // Modes count from 1 and the table from 0, so mode 3 reads index 2, modeHard. A stored value
    // outside 1 to 4, such as 0 or 7, shows the easy tag instead of reading past the table.
    const int mode = GamePref::getGameMode();
    const char* modeTag = mode >= 1 && mode <= 4 ? kModeTags[static_cast<std::size_t>(mode - 1)] : kModeTags[0];
    GameObject* title = ui::place("TextMode", level, {0.5f, kTop}, 0, -300, 900, 140);
    ui::addText(title, applib::Idioma::getText(modeTag), 96, modeColor, true);
    // Toasts cover the mode's name, between the top row and the mode's picture.
    ui::place("ToastSlot", level, {0.5f, kTop}, 0, -290, 960, 170)->addComponent<applib::ToastSlot>();

    GameObject* picture = ui::place("ImageButton", level, {0.5f, kTop}, 0, -500, 240, 240);
    // Shows the easy picture to begin with. The controller holds this image together with the four
    // mode sprites loaded at the end of this function.
    controller->imageButton = ui::addPicture(picture, "imageEasy");

    GameObject* levelTitle = ui::place("TextLevelTitle", level, {0.5f, kTop}, 0, -690, 900, 90);
    ui::addText(levelTitle, applib::Idioma::getText(applib::tags::level), 64, ui::palette::inkSoft, true);

    GameObject* badge = ui::place("ImageNumber", level, {0.5f, kTop}, 0, -930, 380, 380);
    controller->imageNumber = ui::addPicture(badge, "levelBadge");
    // The object's name is GetSavedLeaderboard's constant, not a literal, so both places keep the
    // same name when it changes.
    GameObject* number = ui::place(GetSavedLeaderboard::kLevelLabel, badge, {0.5f, 0.5f}, 0, 0, 300, 200);
    Text* numberText =
        ui::fitWidth(ui::addText(number, std::to_string(GamePref::getLevelNumbers()), 130, Color::white(), true));
    controller->textLevel = numberText;

    engine::ui::Button* start = ui::textButton("ButtonStart", level, {0.5f, kTop}, 0, -1250, 720, 190,
                                               applib::Idioma::getText(applib::tags::start), modeColor, 80);
    // The listener keeps a Ref and tests it at each click, not a raw pointer, so it does nothing
    // when the controller is gone. The other listeners that reach a controller follow the same
    // pattern.
    start->onClick.addListener([c = engine::Ref<CanvasGameLevel>(controller)] {
        if (CanvasGameLevel* l = c.get())
            l->buttonClickStartGame();
    });
    ui::addKeys(start, {engine::Key::Return});

    // Anchored to the bottom edge, while the elements above hang from the top: on a taller canvas
    // the gap between start and picker grows, and neither moves off its edge.
    GameObject* pickerArea = ui::place("PanelPicker", level, {0.5f, 0}, 0, 300, 980, 400);
    // A picked level is played at once, as start plays the stored one.
    buildLevelPicker(pickerArea, [c = engine::Ref<CanvasGameLevel>(controller)] {
        if (CanvasGameLevel* l = c.get())
            l->buttonClickStartGame();
    });

    // The names mix small and capital first letters, two of each; they must match the sprites'
    // names, so don't even them out.
    controller->imageEasy = engine::Sprite::load("imageEasy");
    controller->imageMedium = engine::Sprite::load("imageMedium");
    controller->ImageHard = engine::Sprite::load("ImageHard");
    controller->ImageInsane = engine::Sprite::load("ImageInsane");
    return controller;
}

// --- Game screen ---------------------------------------------------------------------

// Back leaves a daily for the daily screen, which shows how it ended; a level for the menu.
const std::string& backScene() {
    return DailyGame::current ? SceneManagerTarvo::dailyScene : SceneManagerTarvo::mainScene;
}

void buildTopBar(GameObject* game, CanvasGameNumbers* g) {
    roundIcon("ButtonBack", game, {0, kTop}, 110, -110, 140, "iconBack", ui::palette::ink,
              [] { SceneManagerTarvo::openSceneStatic(backScene()); });

    GameObject* acc = ui::place("Accumulated", game, {0, kTop}, 460, -110, 520, 150);
    GameObject* title = ui::place("TextAcumulatTitol", acc, {0.5f, kTop}, 0, -30, 520, 60);
    g->textAcumulatTitol = ui::addText(title, "", 42, Color::white(), true);
    GameObject* value = ui::place("TextAcumulat", acc, {0.5f, 0}, 0, 45, 520, 90);
    // The level or the known total is written when the game starts.
    Text* v = ui::fitWidth(ui::addText(value, "\u2013", 72, Color::white(), true));
    g->textAcumulat = v;

    buildCoins(game, -190, -110);
}

// The panel's 1000 units fall into three parts: the target from 30 to 430, the best result from
// 450 to 760 with the divider at 440 between them, and the help button from 805 to 975. Widening
// one part means moving the others. The target's text stays empty here and is handed to the game
// controller.
void buildTarget(GameObject* game, CanvasGameNumbers* g) {
    GameObject* panel = ui::place("PanelTarget", game, {0.5f, kTop}, 0, -340, 1000, 260);
    ui::addPanel(panel, ui::palette::card, 40)->raycastTarget = false;

    GameObject* tt = ui::place("TextTargetTitle", panel, {0, kTop}, 230, -45, 400, 60);
    ui::addText(tt, applib::Idioma::getText(applib::tags::target), 44, ui::palette::inkSoft, true);
    GameObject* target = ui::place("TextTarget", panel, {0, 0}, 230, 95, 400, 170);
    Text* t = ui::fitWidth(ui::addText(target, "", 150, ui::palette::ink, true));
    g->targetNumber = t;

    GameObject* divider = ui::place("Divider", panel, {0, 0.5f}, 440, 0, 4, 200);
    ui::addPanel(divider, ui::palette::background)->raycastTarget = false;

    GameObject* bt = ui::place("TextBestTitle", panel, {0, kTop}, 605, -60, 310, 100);
    ui::addText(bt, applib::Idioma::getText(applib::tags::bestResult), 38, ui::palette::inkSoft, true);
    GameObject* best = ui::place("TextBestResult", panel, {0, 0}, 605, 70, 310, 120);
    Text* b = ui::fitWidth(ui::addText(best, "0", 96, ui::palette::ink, true));
    g->textBestResult = b;

    engine::ui::Button* help =
        iconButton("ButtonHelp", panel, {1, 0.5f}, -110, 0, 170, "helpButton", [r = engine::Ref<CanvasGameNumbers>(g)] {
            if (CanvasGameNumbers* c = r.get())
                c->onClickDialogHelp();
        });
    ui::addKeys(help, {engine::Key::H});
    g->helpButton = help;
}

// Builds the bar and the seconds label and ties them to the timer. The track spans 0 to 800 of the
// panel and the label 830 to 1000, so the two don't meet.
void buildTime(GameObject* game, Timer* timer) {
    GameObject* panel = ui::place("PanelTime", game, {0.5f, kTop}, 0, -540, 1000, 80);
    GameObject* track = ui::place("BarTrack", panel, {0, 0.5f}, 400, 0, 800, 36);
    ui::addPanel(track, Color{1, 1, 1, 0.35f}, 18)->raycastTarget = false;
    GameObject* fill = ui::place("Bar", track, {0, 0.5f}, 0, 0, 800, 36);
    // With the pivot on the left edge, a change of width moves only the right end: at 400 the bar
    // covers the left half of the 800-unit track. A centred pivot would put half of the bar
    // outside the track, from -400 to 400.
    fill->rect.pivot = {0, 0.5f}; // empties toward the left
    engine::ui::Image* bar = ui::addPanel(fill, Color::white(), 18);
    bar->raycastTarget = false;
    GameObject* label = ui::place("TextTime", panel, {1, 0.5f}, -85, 0, 170, 80);
    Text* text = ui::fitWidth(ui::addText(label, "", 52, Color::white(), true));
    text->hAlign = engine::ui::HAlign::Right;

    timer->textTime = text;
    // Goes on the timer's own object, the scene's canvas, not on this panel, so it stays active
    // while CanvasGame is hidden.
    auto* display = timer->gameObject()->addComponent<TimerDisplay>();
    display->timer = timer;
    display->label = text;
    display->bar = bar;
}

void buildLines(GameObject* game, CanvasGameNumbers* g) {
    GameObject* panel = ui::place("PanelLines", game, {0.5f, kTop}, 0, -855, 1000, 530);
    ui::addPanel(panel, ui::palette::card, 40)->raycastTarget = false;
    for (int i = 0; i < CanvasGameNumbers::kRows; ++i) {
        GameObject* row = ui::place("Line" + std::to_string(i), panel, {0, kTop}, 440, -65 - 100.f * i, 800, 96);
        Text* t = ui::fitWidth(ui::addText(row, "", 68, ui::palette::ink, true));
        t->hAlign = engine::ui::HAlign::Left;
        row->addComponent<Settle>(); // a carried result settles into its row
        g->operacions.emplace_back(t);
    }
    // Toasts during play cover the last two rows, which the fewest solutions reach.
    ui::place("ToastSlot", panel, {0.5f, 0}, 0, 90, 960, 170)->addComponent<applib::ToastSlot>();
    GameObject* exact = ui::place("ImageExact", panel, {1, kTop}, -100, -65, 110, 110);
    ui::addPicture(exact, "imageExact");
    exact->setActive(false);
    g->imageExact = exact;
}

// On a number tile: a tap while its button is disabled, that is while its slot is empty,
// is a refused press too, and the screen says why.
class UsedNumberPress final : public engine::Component {
public:
    engine::Ref<CanvasGameNumbers> game;
    engine::Ref<engine::ui::Button> button;
    int slot = 0;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    // Judged at the press: the button's own click may empty the slot just before this one.
    void onPointerDown(const engine::PointerEvent&) override { m_pressedEmpty = isEmpty(); }
    void onPointerClick(const engine::PointerEvent&) override {
        if (CanvasGameNumbers* c = game.get(); c && m_pressedEmpty && isEmpty())
            c->buttonClickUsedNumber(slot);
    }

private:
    bool m_pressedEmpty = false;
    [[nodiscard]] bool isEmpty() const {
        const engine::ui::Button* b = button.get();
        return b && !b->enabled();
    }
};

void buildNumbers(GameObject* game, CanvasGameNumbers* g) {
    GameObject* panel = ui::place("PanelUserNumbers", game, {0.5f, kTop}, 0, -1410, 860, 540);
    g->panelUserNumbers = panel;
    for (int i = 0; i < puzzle::Params::N_NUMBERS; ++i) {
        const float x = -290.f + 290.f * static_cast<float>(i % 3);
        const float y = i < 3 ? 135.f : -135.f;
        GameObject* o = ui::place("Number" + std::to_string(i), panel, {0.5f, 0.5f}, x, y, 250, 250);
        o->addComponent<engine::ui::Image>();
        auto* b = o->addComponent<engine::ui::Button>();
        b->colors = engine::ui::ColorBlock::shadesOf(Color::white());
        GameObject* label = ui::place("Text", o, {0.5f, 0.5f}, 0, 12, 220, 180); // the tile's face sits high
        ui::fitWidth(ui::addText(label, "", 110, Color::black(), true));
        b->onClick.addListener([r = engine::Ref<CanvasGameNumbers>(g), i] {
            if (CanvasGameNumbers* c = r.get())
                c->buttonClickNumber(i);
        });
        auto* used = o->addComponent<UsedNumberPress>();
        used->game = g;
        used->button = b;
        used->slot = i;
        // The keys 1 to 6 pick the tiles by position, reading order.
        ui::addKeys(b, {static_cast<engine::Key>(static_cast<int>(engine::Key::Digit1) + i)}, std::to_string(i + 1));
        g->numeros[static_cast<std::size_t>(i)] = o;
    }
}

void buildSigns(GameObject* game, CanvasGameNumbers* g) {
    // Anchored to the bottom edge, unlike the other panels of the game screen, which hang from the
    // top.
    GameObject* panel = ui::place("PanelSigns", game, {0.5f, 0}, 0, 125, 1040, 170);
    g->panelSigns = panel;
    using engine::Key;
    // One operation's button: code is the puzzle::Params value its click passes on, and keys are
    // the keyboard keys that do the same.
    struct Sign {
        const char* name;
        const char* sprite;
        int code;
        std::vector<Key> keys;
    };
    // Not constexpr like the file's other tables, because the key vectors own heap memory, which a
    // constexpr variable can't keep.
    const std::array<Sign, 4> kSigns{{
        {"ButtonAddition", "signAddition", puzzle::Params::ADDITION, {Key::Plus}},
        {"ButtonSubtraction", "signSubtraction", puzzle::Params::SUBSTACTION, {Key::Minus}},
        {"ButtonMultiplication", "signMultiplication", puzzle::Params::MULTIPLICATION, {Key::Asterisk, Key::X}},
        {"ButtonDivision", "signDivision", puzzle::Params::DIVISION, {Key::Slash}},
    }};
    const engine::Ref<CanvasGameNumbers> r(g);
    // Six buttons share this running x, 174 apart: -435, -261, -87, 87, 261 and 435, even about
    // the middle. Each is 160 wide, so the row reaches 515 on either side of a panel that ends at
    // 520; a seventh would not fit.
    float x = -435;
    for (const Sign& s : kSigns) {
        // Copied out of the table because the table ends with this function, while the listener
        // lives on with the button.
        const int code = s.code;
        ui::addKeys(iconButton(s.name, panel, {0.5f, 0.5f}, x, 0, 160, s.sprite,
                               [r, code] {
                                   if (CanvasGameNumbers* c = r.get())
                                       c->buttonClickSigne(code);
                               }),
                    s.keys);
        x += 174;
    }
    // x has moved on to 261 after the four signs, so this button takes the fifth place and the one
    // below the sixth.
    ui::addKeys(iconButton("ButtonBackOne", panel, {0.5f, 0.5f}, x, 0, 160, "buttonBack",
                           [r] {
                               if (CanvasGameNumbers* c = r.get())
                                   c->buttonBackOneOperation();
                           }),
                {Key::Backspace});
    x += 174;
    ui::addKeys(iconButton("ButtonDeleteAll", panel, {0.5f, 0.5f}, x, 0, 160, "buttonDeleteAll",
                           [r] {
                               if (CanvasGameNumbers* c = r.get())
                                   c->onClickDeleteAll();
                           }),
                {Key::Delete});
}

// The help card is as tall as what it holds, top to bottom: the title, the bought lines
// (none before a purchase), the purchase buttons still on offer, the close button. The
// card's stack places them; this sizes the stack and the card from what is up.
class HelpCardLayout final : public engine::Component {
public:
    // buildHelpDialog gives the card's stack this padding and the spacing below. The height worked
    // out here is right only while the stack uses the same two values, so change them here and not
    // there.
    static constexpr float kPadding = 70;
    static constexpr float kSpacing = 36;
    static constexpr float kLineHeight = 84; // a line of the 64-unit hint text
    static constexpr float kToastGap = 130; // from the card's top edge to the toast slot's centre

    engine::Ref<Text> lines;
    engine::Ref<GameObject> buttons;
    engine::Ref<GameObject> toastSlot; // beside the card, not in its stack

    // Runs the steps from the inside out: the lines and the buttons get their state and height
    // first, because the card's sum reads both. Done the other way round, the card would be sized
    // from the previous frame's contents. The component sits on the card, so hiding the lines or
    // the buttons does not stop it and it can show them again.
    void update() override {
        if (Text* t = lines.get()) {
            // Counts only lines that hold something, so a trailing line break adds no height. Two
            // lines of text make 2 * 84 = 168 units.
            int count = 0;
            for (const std::string& line : core::splitLines(t->text))
                count += line.empty() ? 0 : 1;
            // Without lines the object is switched off, not just left at height 0: an active child
            // would still add one spacing to the card.
            t->gameObject()->setActive(count > 0);
            t->gameObject()->rect.size.y = static_cast<float>(count) * kLineHeight;
        }
        if (GameObject* b = buttons.get()) {
            // The spacing is read from the buttons' own layout group, so that group must be there
            // before the first update. Four buttons of 155 with 20 between them give 4 * 155 + 3 *
            // 20 = 680; with none left the result is 0 and the group is hidden.
            const float height = stackHeight(b, b->getComponent<engine::ui::VerticalLayoutGroup>()->spacing);
            b->setActive(height > 0);
            b->rect.size.y = height;
        }
        // Before a purchase with all four offers up, the title, buttons and close button take 110
        // + 680 + 150 = 940, two spacings add 72 and the padding 140, so the card is 1152 high.
        // With two lines and two offers it is 1006.
        const float height = 2 * kPadding + stackHeight(gameObject(), kSpacing);
        gameObject()->rect.size.y = height;
        // The card is centred in the dialog, so its top edge lies at half its height. For a card
        // of 1152 the slot's centre goes to 576 + 130 = 706, and the slot, 170 high, ends 45 above
        // the card.
        if (GameObject* slot = toastSlot.get())
            slot->localPosition = {0, height / 2 + kToastGap, 0};
    }

private:
    // The active children's heights and the spacing between them.
    static float stackHeight(const GameObject* o, float spacing) {
        float height = 0;
        int shown = 0;
        // Asks for each child's own switch, not whether it can be seen. The buttons' group may
        // itself be hidden, and its children must still be counted for it to come back once one of
        // them is switched on.
        for (GameObject* c : o->children())
            if (c->activeSelf()) {
                height += c->rect.size.y;
                ++shown;
            }
        // n children have n - 1 gaps. The case of none is kept apart because the formula would
        // give minus one spacing instead of 0.
        return shown > 0 ? height + spacing * static_cast<float>(shown - 1) : 0;
    }
};

void buildHelpDialog(GameObject* game, CanvasGameNumbers* g) {
    GameObject* dialog = ui::fill("DialogHelp", game);
    ui::addDialogFrame(dialog); // its colours on the scene's canvas, two levels up
    ui::addPanel(dialog, ui::dialogPalette::shade); // catches the pointer: the board is out of reach
    dialog->addComponent<platform::overlay::ClosesOnBack>(); // the back key hides it
    g->dialogHelp = dialog;

    GameObject* card = ui::place("ImageBackground", dialog, {0.5f, 0.5f}, 0, 0, 960, 1200);
    ui::addPanel(card, ui::palette::card, 48);
    auto* stack = card->addComponent<engine::ui::VerticalLayoutGroup>();
    stack->controlChildWidth = false;
    stack->paddingTop = stack->paddingBottom = HelpCardLayout::kPadding;
    stack->spacing = HelpCardLayout::kSpacing;
    auto* layout = card->addComponent<HelpCardLayout>();
    // Toasts (too few coins) go above the card, over the shaded screen, off every button.
    GameObject* slot = ui::place("ToastSlot", dialog, {0.5f, 0.5f}, 0, 0, 960, 170);
    slot->addComponent<applib::ToastSlot>();
    layout->toastSlot = slot;

    GameObject* title = ui::place("TextTitle", card, {0.5f, kTop}, 0, 0, 820, 110);
    Text* titleText = ui::addText(title, applib::Idioma::getText(applib::tags::helpTitle), 64, ui::palette::ink, true);
    auto* look = dialog->addComponent<HelpDialogLook>();
    look->game = g;
    look->title = titleText;
    look->rowColor = GamePref::getGameColor();
    look->shortRowColor = ui::palette::inkSoft;

    GameObject* lines = ui::place("TextDialogHelp", card, {0.5f, kTop}, 0, 0, 820, 0);
    g->textDialogHelp = ui::fitWidth(ui::addText(lines, "", 64, ui::palette::ink, true));
    layout->lines = g->textDialogHelp;

    GameObject* buttons = ui::place("Buttons", card, {0.5f, 0}, 0, 0, 840, 0);
    buttons->addComponent<engine::ui::VerticalLayoutGroup>()->spacing = 20;
    layout->buttons = buttons;
    static constexpr std::array<const char*, 4> kTitles{applib::tags::helpOneLine, applib::tags::helpTwoLines,
                                                        applib::tags::helpThreeLines, applib::tags::helpSolution};
    static constexpr std::array<int, 4> kCosts{10, 20, 30, 50};
    const engine::Ref<CanvasGameNumbers> r(g);
    std::array<GameObject*, 4> made{};
    for (int n = 1; n <= 4; ++n) {
        const std::size_t k = static_cast<std::size_t>(n - 1);
        GameObject* o = ui::place("ButtonHelp" + std::to_string(n), buttons, {0.5f, 0.5f}, 0, 0, 840, 155);
        ui::addPanel(o, Color::white(), 44);
        auto* b = o->addComponent<engine::ui::Button>();
        b->colors = engine::ui::ColorBlock::shadesOf(GamePref::getGameColor());
        b->onClick.addListener([r, n] {
            if (CanvasGameNumbers* c = r.get())
                c->buttonClickShowSolution(n);
        });
        // Three columns with room between them: the label (two lines at most), the coin,
        // the price.
        GameObject* label = ui::place("Text", o, {0, 0.5f}, 40 + 225, 0, 450, 140);
        Text* t = ui::addText(label, applib::Idioma::getText(kTitles[k]), 46, Color::white(), true);
        t->hAlign = engine::ui::HAlign::Left;
        GameObject* coin = ui::place("ImageCoin", o, {1, 0.5f}, -300, 0, 70, 70);
        ui::addPicture(coin, "coin");
        GameObject* price = ui::place("TextCost", o, {1, 0.5f}, -135, 0, 240, 120);
        Text* p = ui::fitWidth(ui::addText(price, costText(kCosts[k]), 40, Color::white(), true));
        p->hAlign = engine::ui::HAlign::Left;
        look->rows[k] = {engine::Ref<engine::ui::Button>(b), kCosts[k]};
        made[k] = o;
    }
    g->buttonHelp1 = made[0];
    g->buttonHelp2 = made[1];
    g->buttonHelp3 = made[2];
    g->buttonHelp4 = made[3];

    engine::ui::Button* close = ui::textButton("ButtonClose", card, {0.5f, 0}, 0, 0, 560, 150,
                                               applib::Idioma::getText(applib::tags::close), ui::palette::inkSoft, 56);
    close->onClick.addListener([d = engine::Ref<GameObject>(dialog)] {
        if (GameObject* o = d.get())
            o->setActive(false);
    });
    dialog->setActive(false);
}

// The landscape canvas (1920 x 1080) in two columns. The level screen: the mode and the
// level on the left, start and the picker on the right. The game: the target, the
// countdown and the lines on the left, the numbers and the signs on the right; the top
// row keeps its corners.
void layOutLandscape(ui::LandscapeLayout* wide, GameObject* level, GameObject* game) {
    constexpr engine::Vec2 top{0.5f, kTop};
    constexpr engine::Vec2 bottom{0.5f, 0};
    constexpr float left = -480, right = 480; // the columns' centres from the canvas's
    const auto at = [wide](GameObject* parent, const char* name, ui::Placement p) {
        if (GameObject* o = parent->findChild(name))
            wide->add(o, p);
    };
    at(level, "TextMode", {top, left, -250, 900, 140});
    at(level, "ToastSlot", {top, left, -270, 960, 170}); // under the back button in the corner
    at(level, "ImageButton", {top, left, -450, 220, 220});
    at(level, "TextLevelTitle", {top, left, -640, 900, 90});
    at(level, "ImageNumber", {top, left, -860, 380, 380, 0.9f});
    at(level, "ButtonStart", {top, right, -330, 720, 190});
    at(level, "PanelPicker", {bottom, right, 330, 980, 400, 0.9f});

    constexpr float panels = 0.88f; // the left column's cards, 880 wide
    at(game, "PanelTarget", {top, left, -330, 1000, 260, panels});
    at(game, "PanelTime", {top, left, -495, 1000, 80, panels});
    at(game, "PanelLines", {top, left, -790, 1000, 530, panels});
    at(game, "PanelUserNumbers", {top, right, -500, 860, 540});
    at(game, "PanelSigns", {bottom, right, 140, 1040, 170, 0.84f});
}

void build(engine::Scene&) {
    GameObject* canvas = ui::screenRoot("Canvas", ui::palette::background);
    ui::addDialogColors(canvas); // the help dialog's
    ui::fitMainCamera(ui::palette::bars, true);
    auto* wide = canvas->addComponent<ui::LandscapeLayout>();
    canvas->addComponent<SceneManagerTarvo>();
    canvas->addComponent<applib::UnsavedProgressNotice>();
    canvas->addComponent<BackButton>()->scene = backScene(); // the back key
    auto* timer = canvas->addComponent<Timer>();
    timer->setEnabled(false);
    auto* game = canvas->addComponent<CanvasGameNumbers>();
    game->setEnabled(false);
    game->spriteBotoVermell = engine::Sprite::load("spriteBotoVermell");
    game->spriteBotoFonsBlau = engine::Sprite::load("spriteBotoFonsBlau");
    game->spriteBotoNegre = engine::Sprite::load("spriteBotoNegre");

    CanvasGameLevel* level = buildLevelScreen(canvas);
    GameObject* gameCanvas = ui::fill("CanvasGame", canvas);
    buildTopBar(gameCanvas, game);
    buildTarget(gameCanvas, game);
    buildTime(gameCanvas, timer);
    buildLines(gameCanvas, game);
    buildNumbers(gameCanvas, game);
    buildSigns(gameCanvas, game);
    buildHelpDialog(gameCanvas, game);
    layOutLandscape(wide, level->gameObject(), gameCanvas);
    gameCanvas->setActive(false);

    game->canvasLevel = level->gameObject();
    game->canvasGame = gameCanvas;
    level->CGN = game;
    level->canvasGame = gameCanvas;
    buildGuideOverlay(game, gameCanvas);
}

} // namespace

// Ties build to the scene's name, so this has to run before a scene of that name is opened.
void registerNumbersGameScene() { engine::SceneManager::registerScene(SceneManagerTarvo::numbersScene, build); }

} // namespace screens::scenes
