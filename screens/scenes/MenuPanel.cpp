#include "screens/scenes/MenuPanel.h"

#include "applib/Appear.h"
#include "applib/ButtonDropdown.h"
#include "applib/CanvasToast.h"
#include "applib/Destroy.h"
#include "applib/DialogAbout.h"
#include "applib/DoubleClick.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "applib/Util.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "platform/Overlay.h"
#include "screens/nav/AppStart.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/HowToPlay.h"
#include "screens/scenes/UiKit.h"

#include <array>
#include <cstdint>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

// Above the menu (0), under the language dialog (400), the about box (450), the dialogs
// that open by themselves (500), toasts and the stand-ins' screens.
constexpr int kPanelSortingOrder = 300;
constexpr int kAboutSortingOrder = 450;

// Canvas units. The panel hangs from the canvas's top left: raised, its bottom edge sits
// ButtonDropdown's 55 above the top edge, so none of it shows; lowered, kLoweredBottom
// below, so that much of it shows, all its rows. Its height is the travel, so raised it
// clears the screen exactly.
constexpr float kRaisedBottom = 55; // above the top edge: ButtonDropdown's UpPosY
constexpr float kLoweredBottom = 840; // below the top edge: the panel's downPosY
constexpr float kPanelX = 40;
constexpr float kPanelWidth = 720;
constexpr float kPanelHeight = kLoweredBottom + kRaisedBottom;
constexpr float kPanelPadding = 30;
constexpr float kRowHeight = 100;
constexpr float kRowSpacing = 13;
constexpr float kMenuButtonSize = 116;

const Color kOutsideShade{0, 0, 0, 0.3f};
const Color kRow = ui::palette::background;

constexpr float kToastSeconds = 2.0f;
constexpr int kDebugPresses = 5;
constexpr float kDebugPressSeconds = 1.0f; // as long as a series may run

struct Row {
    const char* name;
    const char* icon;
};

// The panel's buttons, top to bottom; ButtonDropdown gives them their tags and jobs, but
// the last, the game's own, which wireHowToPlay gives its own.
constexpr std::array<Row, 7> kRows{{
    {"ButtonShare", "iconShare"},
    {"ButtonRate", "iconRate"},
    {"ButtonSendMail", "iconSendMail"},
    {"ButtonMyAPPs", "iconMyAPPs"},
    {"ButtonAbout", "iconAbout"},
    {"ButtonLanguage", "iconLanguage"},
    {"ButtonHowToPlay", "iconHowToPlay"},
}};

// Takes the press outside the lowered panel, and raises the panel: on the press itself,
// as a tap outside a menu closes it.
class PanelOutside final : public engine::Component {
public:
    engine::Ref<applib::ButtonDropdown> dropdown;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerDown(const engine::PointerEvent&) override {
        if (applib::ButtonDropdown* d = dropdown.get())
            d->closeMenu();
    }
};

// Keeps the shade outside the panel up exactly while the panel is lowered or lowering.
class PanelOutsideFollows final : public engine::Component {
public:
    engine::Ref<applib::ButtonDropdown> dropdown;
    engine::Ref<GameObject> outside;

    void update() override {
        applib::ButtonDropdown* d = dropdown.get();
        GameObject* o = outside.get();
        if (d && o && o->activeSelf() == d->isOpen)
            o->setActive(!d->isOpen);
    }
};

// Ends a slide-in once it is over: the element is put exactly at its place and nothing
// pulls it there in every fixed step any more.
class SlideInEnd final : public applib::Destroy {
public:
    engine::Ref<applib::Appear> appear;

protected:
    void ending() override {
        if (applib::Appear* a = appear.get()) {
            a->gameObject()->localPosition = a->startPos;
            engine::Component::destroy(a);
        }
    }
};

void buildRow(GameObject* column, const Row& row) {
    GameObject* o = ui::place(row.name, column, {0.5f, 0.5f}, 0, 0, kPanelWidth - 2 * kPanelPadding, kRowHeight);
    ui::addPanel(o, Color::white(), 30);
    o->addComponent<engine::ui::Button>()->colors = engine::ui::ColorBlock::shadesOf(kRow);
    ui::addPicture(ui::place("Image", o, {0, 0.5f}, 70, 0, 64, 64), row.icon)->color = ui::palette::ink;
    GameObject* label = ui::place("Text", o, {0, 0.5f}, 130 + 260, 0, 520, 80);
    ui::fitWidth(ui::addText(label, "", 46, ui::palette::ink, true))->hAlign = engine::ui::HAlign::Left;
    label->addComponent<applib::TextScript>(); // its tag comes from ButtonDropdown
}

// Like the panel's other rows: the panel goes up first, then the card shows.
void wireHowToPlay(GameObject* row, applib::ButtonDropdown* dropdown) {
    if (auto* label = row->getComponentInChildren<applib::TextScript>(true))
        label->setTagName(applib::tags::howToPlay);
    row->getComponent<engine::ui::Button>()->onClick.addListener([d = engine::Ref(dropdown)] {
        if (applib::ButtonDropdown* p = d.get())
            p->MovePanel();
        showHowToPlay();
    });
}

applib::ButtonDropdown* buildPanel() {
    GameObject* root = GameObject::create("CanvasMenu");
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kPanelSortingOrder;

    GameObject* outside = ui::fill("PanelOutside", root);
    ui::addPanel(outside, kOutsideShade);
    // While the panel is down, toasts show under it, over the shaded menu.
    ui::place("ToastSlot", outside, {0.5f, 1}, 0, -(kLoweredBottom + 40 + 85), 960, 170)
        ->addComponent<applib::ToastSlot>();

    GameObject* panel = ui::place("PanelDropdown", root, {0, 1}, kPanelX, kRaisedBottom, kPanelWidth, kPanelHeight);
    panel->rect.pivot = {0, 0};
    ui::addPanel(panel, ui::palette::card, 40);
    GameObject* column =
        ui::place("VerticalLayout", panel, {0.5f, 0}, 0, kPanelPadding, kPanelWidth - 2 * kPanelPadding,
                  static_cast<float>(kRows.size()) * (kRowHeight + kRowSpacing) - kRowSpacing);
    column->rect.pivot = {0.5f, 0};
    column->addComponent<engine::ui::VerticalLayoutGroup>()->spacing = kRowSpacing;
    for (const Row& row : kRows)
        buildRow(column, row);

    auto* dropdown = panel->addComponent<applib::ButtonDropdown>([panel](applib::ButtonDropdown& d) {
        d.panelDropdown = panel;
        d.isMoviment = true;
        d.downPosY = -static_cast<std::int32_t>(kLoweredBottom);
    });
    wireHowToPlay(column->findChild("ButtonHowToPlay"), dropdown);
    outside->addComponent<PanelOutside>()->dropdown = dropdown;
    outside->addComponent<platform::overlay::ClosesOnBack>()->close = [d = engine::Ref(dropdown)] {
        if (applib::ButtonDropdown* p = d.get())
            p->closeMenu();
    };
    auto* follows = panel->addComponent<PanelOutsideFollows>();
    follows->dropdown = dropdown;
    follows->outside = outside;
    outside->setActive(false);
    return dropdown;
}

void buildMenuButton(GameObject* canvas, applib::ButtonDropdown* dropdown) {
    GameObject* o =
        ui::place("ButtonMenu", canvas, {0, 1}, kPanelX + kMenuButtonSize / 2, -110, kMenuButtonSize, kMenuButtonSize);
    ui::addPicture(o, "buttonRound")->raycastTarget = true;
    auto* button = o->addComponent<engine::ui::Button>();
    button->colors = engine::ui::ColorBlock::shadesOf(ui::palette::ink);
    ui::addPicture(ui::place("Image", o, {0.5f, 0.5f}, 0, 4, 70, 70), "iconMenu");
    button->onClick.addListener([d = engine::Ref(dropdown)] {
        if (applib::ButtonDropdown* p = d.get())
            p->MovePanel();
    });
}

void buildAbout(applib::ButtonDropdown* dropdown) {
    GameObject* root = GameObject::create("CanvasAbout");
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kAboutSortingOrder;
    ui::addDialogColors(root);
    GameObject* dialog = ui::fill("DialogAbout", root);
    GameObject* body = ui::fill("Body", dialog);
    ui::addDialogFrame(body);
    ui::addPanel(body, ui::dialogPalette::shade); // catches every press: the menu is out of reach
    body->addComponent<platform::overlay::ClosesOnBack>();

    constexpr float kCardHeight = 1040;
    GameObject* card = ui::place("ImageBackground", body, {0.5f, 0.5f}, 0, 0, 880, kCardHeight);
    ui::addPanel(card, ui::dialogPalette::panel, 48);
    ui::addPicture(ui::place("ImageAppLogo", card, {0.5f, 1}, 0, -60 - 170, 340, 340), "ic_launcher");
    GameObject* name = ui::place("TextAppName", card, {0.5f, 1}, 0, -470, 800, 110);
    ui::fitWidth(ui::addText(name, "", 76, ui::dialogPalette::text, true));
    GameObject* version = ui::place("TextVersion", card, {0.5f, 1}, 0, -580, 400, 80);
    // A press target of its own, for the debug switch; nothing shows it.
    ui::addText(version, "", 52, ui::dialogPalette::text)->raycastTarget = true;
    GameObject* developed = ui::place("TextDeveloped", card, {0.5f, 1}, 0, -680, 800, 80);
    ui::fitWidth(ui::addText(developed, "", 52, ui::dialogPalette::text));
    engine::ui::Button* ok =
        ui::textButton("ButtonOK", card, {0.5f, 0}, 0, 60 + 75, 480, 150, "", ui::dialogPalette::button, 60);
    ok->gameObject()->findChild("Text")->addComponent<applib::TextScript>(); // "OK", from DialogAbout
    // Toasts (the debug switch's) above the card, over the shade.
    ui::place("ToastSlot", body, {0.5f, 0.5f}, 0, kCardHeight / 2 + 130, 960, 170)->addComponent<applib::ToastSlot>();

    body->addComponent<applib::DialogAbout>();

    auto* presses = version->addComponent<applib::DoubleClick>();
    presses->numeberOfClicks = kDebugPresses;
    presses->clickdelay = kDebugPressSeconds;
    // The toast's removal runs on the panel's component: the menu's, always up, where the
    // about box's own would end with the box.
    presses->onDoubleClick.addListener([d = engine::Ref(dropdown)] {
        const bool on = App::switchDebugLog();
        applib::Util::showToast(
            d.get(), applib::Idioma::getText(on ? applib::tags::debugLogOn : applib::tags::debugLogOff), kToastSeconds);
    });
    body->setActive(false);
}

} // namespace

void buildMenuPanel(GameObject* canvas) {
    applib::ButtonDropdown* dropdown = buildPanel();
    buildMenuButton(canvas, dropdown);
    buildAbout(dropdown);
}

void slideIn(GameObject* o, engine::Vec3 distance, float delay) {
    auto* appear = o->addComponent<applib::Appear>([&](applib::Appear& a) {
        a.distance = distance;
        a.delay = delay;
        a.smoothTime = 0.12f;
    });
    // Well past the slide: by then it is within a thousandth of a unit of its place.
    o->addComponent<SlideInEnd>([&](SlideInEnd& end) {
        end.appear = appear;
        end.seconds = delay + 1.0f;
    });
}

} // namespace screens::scenes
