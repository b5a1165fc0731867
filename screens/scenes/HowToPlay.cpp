#include "screens/scenes/HowToPlay.h"

#include "applib/CanvasToast.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "platform/Overlay.h"
#include "screens/GamePref.h"
#include "screens/Onboarding.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/UiKit.h"

#include <array>
#include <string>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

constexpr const char* kRoot = "CanvasHowToPlay";
constexpr const char* kDialog = "DialogHowToPlay";
// Above the menu panel (300), the language dialog (400) and the about box (450); under
// the dialogs that open by themselves (500) and toasts.
constexpr int kSortingOrder = 460;

// Canvas units of the 1080 x 1920 reference.
constexpr float kCardWidth = 980;
constexpr float kTop = 60; // the title's top, below the card's top edge
constexpr float kTitleHeight = 110;
constexpr float kSectionTop = kTop + kTitleHeight + 30;
constexpr float kPictureHeight = 120; // a section's row of pictures
constexpr float kSentenceHeight = 160; // three lines of kSentenceSize
constexpr float kSectionHeight = kPictureHeight + 10 + kSentenceHeight + 30;
constexpr float kSentenceSize = 44;
constexpr float kTile = 120; // a number tile of the pictures, at the tiles' square aspect
constexpr float kOkHeight = 140;
constexpr float kCardHeight = kSectionTop + 4 * kSectionHeight + kOkHeight + 50;

const Color kBlue = Color::rgba8(25, 118, 210); // a computed number, as the game screen writes it

engine::ui::Text* translated(engine::ui::Text* label, const char* tag) {
    label->gameObject()->addComponent<applib::TextScript>()->tagName = tag;
    return label;
}

// A number tile with its number, centred x from the row's centre.
void tile(GameObject* row, const std::string& name, float x, const std::string& number, Color ink = Color::black()) {
    GameObject* o = ui::place(name, row, {0.5f, 0.5f}, x, 0, kTile, kTile);
    ui::addPicture(o, "spriteBotoNegre");
    GameObject* label = ui::place("Text", o, {0.5f, 0.5f}, 0, 6, kTile * 0.9f, kTile * 0.7f);
    ui::fitWidth(ui::addText(label, number, 54, ink, true));
}

void picture(GameObject* row, const std::string& name, float x, float size, const char* sprite,
             Color tint = Color::white()) {
    ui::addPicture(ui::place(name, row, {0.5f, 0.5f}, x, 0, size, size), sprite)->color = tint;
}

void word(GameObject* row, const std::string& name, float x, float w, const std::string& text, float size = 64) {
    ui::fitWidth(
        ui::addText(ui::place(name, row, {0.5f, 0.5f}, x, 0, w, kPictureHeight), text, size, ui::palette::ink, true));
}

// One section: its row of pictures (filled by draw) above its sentence.
GameObject* section(GameObject* card, int index, const char* name, const char* tag) {
    const float top = kSectionTop + static_cast<float>(index) * kSectionHeight;
    GameObject* o = ui::place(name, card, {0.5f, 1}, 0, -top - kSectionHeight / 2, kCardWidth - 80, kSectionHeight);
    GameObject* pictures = ui::place("Pictures", o, {0.5f, 1}, 0, -kPictureHeight / 2, kCardWidth - 80, kPictureHeight);
    GameObject* sentence = ui::place("TextSentence", o, {0.5f, 1}, 0, -kPictureHeight - 10 - kSentenceHeight / 2,
                                     kCardWidth - 100, kSentenceHeight);
    translated(ui::addText(sentence, "", kSentenceSize, ui::dialogPalette::text), tag);
    return pictures;
}

void buildSections(GameObject* card) {
    // Six numbers and the target they make.
    GameObject* deal = section(card, 0, "SectionNumbers", applib::tags::howToPlayNumbers);
    const std::array<const char*, 6> dealt{"25", "8", "3", "7", "2", "100"};
    for (std::size_t i = 0; i < dealt.size(); ++i)
        tile(deal, "Number" + std::to_string(i), -425 + 124 * static_cast<float>(i), dealt[i]);
    picture(deal, "ImageTarget", 315, 84, "iconTarget", ui::palette::ink);
    word(deal, "TextTarget", 405, 110, "200", 56);

    // A line: two numbers and a sign, and the new number it makes.
    GameObject* line = section(card, 1, "SectionLine", applib::tags::howToPlayLine);
    tile(line, "Number0", -300, "25");
    picture(line, "ImageSign", -160, 110, "signMultiplication");
    tile(line, "Number1", -20, "8");
    word(line, "TextEquals", 110, 80, "=");
    tile(line, "Result", 240, "200", kBlue);
    picture(line, "ImageExact", 370, 90, "imageExact");

    // The countdown: its clock and a bar part way down.
    GameObject* clock = section(card, 2, "SectionClock", applib::tags::howToPlayClock);
    picture(clock, "ImageClock", -330, 90, "iconClock", ui::palette::ink);
    GameObject* track = ui::place("BarTrack", clock, {0.5f, 0.5f}, 60, 0, 600, 40);
    ui::addPanel(track, ui::palette::background, 20)->raycastTarget = false;
    GameObject* fill = ui::place("Bar", track, {0, 0.5f}, 0, 0, 240, 40);
    fill->rect.pivot = {0, 0.5f};
    ui::addPanel(fill, GamePref::getGameColor(), 20)->raycastTarget = false;

    // Hints: the help button and what it costs.
    GameObject* hints = section(card, 3, "SectionHints", applib::tags::howToPlayHints);
    picture(hints, "ImageHelp", -120, 120, "helpButton");
    picture(hints, "ImageCoin", 40, 84, "coin");
    word(hints, "TextCost", 150, 120, "10", 60);
}

// Keeps the first start's offer out of a toast's way: the toasts of the menu (the daily
// gift's first of all) cover the title and the subtitle, where the offer sits, so it shows
// only while none is up.
class OfferBesideToasts final : public engine::Component {
public:
    engine::Ref<GameObject> offer;
    bool taken = false;

    void update() override {
        GameObject* o = offer.get();
        const bool shown = !taken && !engine::SceneManager::activeScene().findWithTag(applib::CanvasToast::kTag);
        if (o && o->activeSelf() != shown)
            o->setActive(shown);
    }
};

void close(GameObject* body) {
    if (body)
        body->setActive(false);
}

} // namespace

void buildHowToPlay() {
    GameObject* root = GameObject::create(kRoot);
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    ui::addDialogColors(root);
    GameObject* dialog = ui::fill(kDialog, root);
    GameObject* body = ui::fill("Body", dialog);
    ui::addDialogFrame(body);
    ui::addPanel(body, ui::dialogPalette::shade); // catches every press: the menu is out of reach
    body->addComponent<platform::overlay::ClosesOnBack>();

    GameObject* card = ui::place("ImageBackground", body, {0.5f, 0.5f}, 0, 0, kCardWidth, kCardHeight);
    ui::addPanel(card, ui::dialogPalette::panel, 48);
    GameObject* title =
        ui::place("TextTitle", card, {0.5f, 1}, 0, -kTop - kTitleHeight / 2, kCardWidth - 80, kTitleHeight);
    translated(ui::fitWidth(ui::addText(title, "", 72, ui::dialogPalette::text, true)), applib::tags::howToPlay);
    buildSections(card);

    engine::ui::Button* ok = ui::textButton("ButtonOK", card, {0.5f, 0}, 0, 50 + kOkHeight / 2, 480, kOkHeight, "",
                                            ui::dialogPalette::button, 60);
    translated(ok->gameObject()->findChild("Text")->getComponent<engine::ui::Text>(), applib::tags::ok);
    ok->onClick.addListener([b = engine::Ref<GameObject>(body)] { close(b.get()); });
    // Toasts (the daily gift's at the first start) above the card, over the shade.
    ui::place("ToastSlot", body, {0.5f, 0.5f}, 0, kCardHeight / 2 + 100, 960, 170)->addComponent<applib::ToastSlot>();
    body->setActive(false);
}

void showHowToPlay() {
    if (GameObject* dialog = engine::SceneManager::activeScene().find(kDialog))
        if (GameObject* body = dialog->findChild("Body"))
            body->setActive(true);
}

void buildHowToPlayOffer(GameObject* canvas) {
    if (!Onboarding::takeHowToPlayOffer())
        return;
    // Over the subtitle, under the title: the one place of the menu with nothing to press.
    GameObject* place = ui::fill("HowToPlayOffer", canvas);
    auto* keeper = place->addComponent<OfferBesideToasts>();
    engine::ui::Button* offer =
        ui::textButton("ButtonHowToPlayOffer", place, {0.5f, 1}, 0, -440, 860, 100, "", ui::palette::ink, 44);
    GameObject* o = offer->gameObject();
    ui::addPicture(ui::place("Icon", o, {0, 0.5f}, 60, 0, 64, 64), "iconHowToPlay");
    // The label keeps clear of the icon: its rect starts right of it.
    GameObject* label = o->findChild("Text");
    label->rect.stretch = false;
    label->rect.anchor = {0.5f, 0.5f};
    label->rect.size = {700, 100};
    label->localPosition = {45, 0, 0};
    translated(ui::fitWidth(label->getComponent<engine::ui::Text>()), applib::tags::howToPlayOffer);
    keeper->offer = o;
    offer->onClick.addListener([k = engine::Ref<OfferBesideToasts>(keeper)] {
        showHowToPlay();
        if (OfferBesideToasts* self = k.get())
            self->taken = true;
    });
    o->setActive(false);
}

} // namespace screens::scenes
