// "MainScene": the menu. Four mode buttons that slide in, the coin counter, the daily
// gift, the video button between the daily puzzle's and the statistics' buttons, the game-services corner, the drop-down menu with its about box,
// the language flag and the speech switch with the language dialog, the notification and
// rate-us dialogs and the quitting back key. Every
// label whose words come from a tag is a TextScript label, so a language chosen in the
// dialog shows at once.
#include "applib/CanvasToast.h"
#include "applib/ColorUtil.h"
#include "applib/DialogDefault.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "applib/UnsavedProgressNotice.h"
#include "coins/CoinsHelper.h"
#include "engine/AppInfo.h"
#include "engine/SceneManager.h"
#include "screens/GamePref.h"
#include "screens/nav/AppStart.h"
#include "screens/nav/InputTriggers.h"
#include "screens/nav/SceneManagerTarvo.h"
#include "screens/scenes/DailyButtons.h"
#include "screens/scenes/DailyGiftAndVideo.h"
#include "screens/scenes/HowToPlay.h"
#include "screens/scenes/LandscapeLayout.h"
#include "screens/scenes/LanguageDialog.h"
#include "screens/scenes/MenuDialogs.h"
#include "screens/scenes/MenuPanel.h"
#include "screens/scenes/SceneBuilders.h"
#include "screens/scenes/SignInPanel.h"
#include "screens/scenes/UiKit.h"

#include <array>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

struct ModeButton {
    int mode;
    const char* name;
    const char* tag;
    const char* picture;
};

constexpr std::array<ModeButton, 4> kModes{{
    {GamePref::NUMBERS_NIVELLS_EASY, "ButtonEasy", applib::tags::modeEasy, "imageEasy"},
    {GamePref::NUMBERS_NIVELLS_MEDIUM, "ButtonMedium", applib::tags::modeMedium, "imageMedium"},
    {GamePref::NUMBERS_NIVELLS_HARD, "ButtonHard", applib::tags::modeHard, "ImageHard"},
    {GamePref::NUMBERS_NIVELLS_INSANE, "ButtonInsane", applib::tags::modeInsane, "ImageInsane"},
}};

// The label shows the tag's text, rewritten at once when the language changes.
engine::ui::Text* translated(engine::ui::Text* label, const char* tag) {
    label->gameObject()->addComponent<applib::TextScript>()->tagName = tag;
    return label;
}

// The menu's column, top to bottom in canvas units from the centre: title 630, modes
// 440 to -484, the game-services row around -650, the video row around -845.
void buildModes(GameObject* canvas) {
    GameObject* modes = ui::place("Modes", canvas, {0.5f, 0.5f}, 0, -22, 900, 924);
    float y = 357;
    for (const ModeButton& m : kModes) {
        const Color c = applib::ColorUtil::hexToColor(GamePref::getGameColorHex(m.mode));
        GameObject* o = ui::place(m.name, modes, {0.5f, 0.5f}, 0, y, 900, 210);
        ui::addPanel(o, Color::white(), 56);
        auto* b = o->addComponent<engine::ui::Button>();
        b->colors = engine::ui::ColorBlock::shadesOf(c);
        const int mode = m.mode;
        b->onClick.addListener([mode] { SceneManagerTarvo::goToScene(mode); });

        GameObject* picture = ui::place("Image", o, {0, 0.5f}, 125, 0, 165, 165);
        ui::addPicture(picture, m.picture);
        GameObject* title = ui::place("Text", o, {0, 0.5f}, 250 + 220, 0, 440, 120);
        translated(ui::fitWidth(ui::addText(title, "", 66, Color::white(), true)), m.tag)->hAlign =
            engine::ui::HAlign::Left;
        // The level at the right: its word above its number, so the word alone follows the
        // language.
        GameObject* levelTitle = ui::place("TextLevelTitle", o, {0, 0.5f}, 795, 40, 190, 56);
        translated(ui::fitWidth(ui::addText(levelTitle, "", 38, Color{1, 1, 1, 0.9f})), applib::tags::level);
        GameObject* level = ui::place("TextLevel", o, {0, 0.5f}, 795, -26, 190, 84);
        ui::fitWidth(ui::addText(level, std::to_string(GamePref::getLevelNumbers(mode)), 68, Color::white(), true));
        // In from the right, top to bottom, so a lower button never slides over one above.
        slideIn(o, {420, 0, 0}, 0.05f * static_cast<float>(m.mode - 1));
        y -= 238;
    }
}

void buildHeader(GameObject* canvas) {
    GameObject* title = ui::place("TextTitle", canvas, {0.5f, 1}, 0, -330, 1000, 170);
    ui::addText(title, engine::AppInfo::productName(), 120, ui::palette::ink, true);
    GameObject* subtitle = ui::place("TextSubtitle", canvas, {0.5f, 1}, 0, -440, 1000, 80);
    translated(ui::addText(subtitle, "", 56, ui::palette::inkSoft), applib::tags::numbersMode);
}

void buildCoins(GameObject* canvas) {
    GameObject* pill = ui::place("PanelCoins", canvas, {1, 1}, -230, -110, 380, 120);
    ui::addPanel(pill, ui::palette::card, 60)->raycastTarget = false;
    GameObject* coin = ui::place("ImageCoin", pill, {0, 0.5f}, 70, 0, 90, 90);
    ui::addPicture(coin, "coin");
    GameObject* count = ui::place("TextCoins", pill, {0, 0.5f}, 240, 0, 240, 100);
    auto* text = ui::addText(count, coins::CoinsHelper::getCoinsString(), 60, ui::palette::ink, true);
    auto* purse = pill->addComponent<coins::CoinsHelper>();
    purse->TextCoins = text;
}

// The landscape canvas (1920 x 1080) in two columns: the title, the game-services row, the
// video button and under it the daily puzzle's and the statistics' buttons on the left, the
// modes on the right; the corners keep what they hold.
void layOutLandscape(ui::LandscapeLayout* wide, GameObject* canvas) {
    constexpr engine::Vec2 top{0.5f, 1}, centre{0.5f, 0.5f};
    constexpr float left = -480, right = 480; // the columns' centres from the canvas's
    const auto at = [wide, canvas](const char* name, ui::Placement p) {
        if (GameObject* o = canvas->findChild(name))
            wide->add(o, p);
    };
    at("TextTitle", {top, left, -290, 1000, 170});
    at("TextSubtitle", {top, left, -410, 1000, 80});
    at("HowToPlayOffer/ButtonHowToPlayOffer", {top, left, -410, 860, 100}); // over the subtitle, as in portrait
    at("ToastSlot", {top, left, -320, 960, 260}); // under the corners' buttons
    at("SignIn", {centre, left, -20, 1000, 170, 0.9f});
    at("ButtonVideo", {centre, left, -230, 720, 160});
    at("ButtonDaily", {centre, left - 120, -410, 150, 150});
    at("ButtonStats", {centre, left + 120, -410, 150, 150});
    at("Modes", {centre, right, -80, 900, 924, 0.9f});
    // The menu's dialogs hang their cards from under the toasts' slot, which the landscape
    // canvas has not the height for: there they hang from near its top in the right column,
    // clear of the toasts in the left one.
    for (const char* path :
         {"CanvasDialogs/DialogRateUs/Body/ImageBackground", "CanvasDialogs/DialogNotification/Body/ImageBackground"})
        if (GameObject* card = engine::SceneManager::activeScene().findPath(path))
            wide->add(card, {top, right - applib::DialogDefault::kMargin, -applib::DialogDefault::kMargin,
                             card->rect.size.x, card->rect.size.y});
}

void build(engine::Scene&) {
    GameObject* canvas = ui::screenRoot("Canvas", ui::palette::background);
    ui::fitMainCamera(ui::palette::bars, true);
    auto* wide = canvas->addComponent<ui::LandscapeLayout>();
    canvas->addComponent<applib::Idioma>();
    auto* app = canvas->addComponent<App>();
    app->isDebugTarvo = false; // a release build: no log lines, no level's solution in them
    App::applyCreation(app->isDebugTarvo);
    canvas->addComponent<SceneManagerTarvo>();
    canvas->addComponent<applib::UnsavedProgressNotice>();
    canvas->addComponent<BackButton>()->isQuitOnBack = true;

    buildHeader(canvas);
    buildHowToPlayOffer(canvas);
    // Toasts (the daily gift) cover the title, under the coin counter they fly to.
    ui::place("ToastSlot", canvas, {0.5f, 1}, 0, -330, 960, 280)->addComponent<applib::ToastSlot>();
    buildCoins(canvas);
    buildModes(canvas);
    buildDailyGiftAndVideo(canvas);
    buildDailyAndStatsButtons(canvas);
    buildSignIn(canvas);
    buildMenuPanel(canvas);
    buildLanguageAndSpeechButtons(canvas);
    buildLanguageDialog();
    buildMenuDialogs();
    buildHowToPlay();
    layOutLandscape(wide, canvas);
}

} // namespace

void registerMainScene() { engine::SceneManager::registerScene(SceneManagerTarvo::mainScene, build); }

} // namespace screens::scenes
