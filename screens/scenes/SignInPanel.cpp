#include "screens/scenes/SignInPanel.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "platform/gameservices/GameServices.h"
#include "screens/scenes/UiKit.h"
#include "services/PlayGames.h"

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

const Color kSignInColor = Color::rgba8(67, 160, 71);
const Color kBoardsColor = Color::rgba8(30, 136, 229);
const Color kAchievementsColor = Color::rgba8(251, 140, 0);

// Canvas units from the centre: the row between the mode buttons (down to -484) and the
// video button (from -765).
constexpr float kAreaY = -650;
constexpr float kAreaHeight = 170;

GameObject* coloredButton(const std::string& name, GameObject* parent, float x, float w, float h, Color c) {
    GameObject* o = ui::place(name, parent, {0.5f, 0.5f}, x, 0, w, h);
    ui::addPanel(o, Color::white(), 50);
    o->addComponent<engine::ui::Button>()->colors = engine::ui::ColorBlock::shadesOf(c);
    return o;
}

// A TextScript label: a language chosen on the menu shows at once.
engine::ui::Text* label(GameObject* parent, float x, float y, float w, float h, const char* tag, float size) {
    GameObject* o = ui::place("Text", parent, {0.5f, 0.5f}, x, y, w, h);
    o->addComponent<applib::TextScript>()->tagName = tag;
    return ui::addText(o, applib::Idioma::getText(tag), size, Color::white(), true);
}

// The sign-in button: icon at the left, the label beside it.
GameObject* signInButton(GameObject* area) {
    constexpr float w = 720, h = 170;
    GameObject* o = coloredButton("ButtonSignIn", area, 0, w, h, kSignInColor);
    ui::addPicture(ui::place("Image", o, {0, 0.5f}, 95, 0, 110, 110), "iconSignIn");
    label(o, 85, 0, w - 230, h - 20, applib::tags::signIn, 52);
    return o;
}

// A panel button: icon at the left, the label beside it with room for two lines.
GameObject* panelButton(const std::string& name, GameObject* panel, float x, Color c, std::string_view icon,
                        const char* tag) {
    constexpr float w = 490, h = kAreaHeight;
    GameObject* o = coloredButton(name, panel, x, w, h, c);
    ui::addPicture(ui::place("Image", o, {0, 0.5f}, 70, 0, 90, 90), icon);
    label(o, 60, 0, w - 150, h - 16, tag, 40);
    return o;
}

} // namespace

services::PlayGames* buildSignIn(GameObject* canvas) {
    GameObject* area = ui::place("SignIn", canvas, {0.5f, 0.5f}, 0, kAreaY, 1000, kAreaHeight);
    const bool signedIn = platform::gameservices::GameServices::isAuthenticated();

    GameObject* signIn = signInButton(area);
    signIn->setActive(!signedIn);

    GameObject* panel = ui::place("PanelSignIn", area, {0.5f, 0.5f}, 0, 0, 1000, kAreaHeight);
    panelButton(services::PlayGames::kLeaderBoardButton, panel, -255, kBoardsColor, "iconLeaderboard",
                applib::tags::leaderboards);
    panelButton(services::PlayGames::kArchievementsButton, panel, 255, kAchievementsColor, "iconAchievements",
                applib::tags::achievements);
    panel->setActive(signedIn);

    auto* playGames = area->addComponent<services::PlayGames>();
    playGames->panelIsSignIn = panel;
    playGames->buttonSignIn = signIn;
    return playGames;
}

} // namespace screens::scenes
