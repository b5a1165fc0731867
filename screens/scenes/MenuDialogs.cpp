#include "screens/scenes/MenuDialogs.h"

#include "applib/DialogNotification.h"
#include "applib/DialogRateUs.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextReplace.h"
#include "engine/AppInfo.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/UiKit.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace screens::scenes {
namespace {

using engine::Color;
using engine::GameObject;

// Above the menu's canvas, below the toasts and the stand-ins' screens (1000 and up).
constexpr int kSortingOrder = 500;

// Canvas units. A card hangs from this far below the top, under the slot where the menu's
// toasts (the daily gift) show, so a toast never covers a dialog's title.
constexpr float kCardTop = 480;
constexpr float kCardWidth = 960;
constexpr float kInnerWidth = 880;
constexpr float kPadding = 40;
constexpr float kButtonsHeight = 150;
constexpr float kButtonsArea = 220; // the button row and the margins around it
constexpr float kTitleHeight = 120;
constexpr float kGap = 30;
constexpr float kMessageHeight = 360;
// The most room a notification's picture takes; smaller ones show at their own size. The
// dialog keeps a downloaded picture shrunk to it.
constexpr engine::Vec2 kPictureRoom = applib::DialogNotification::kPictureRoom;

// The notification's card takes the height of what the message shows: the title row when
// there is a title, the picture when it shows, the message, the buttons. Runs before the
// frame's layout, which then stacks the rows.
class NotificationCard final : public engine::Component {
public:
    engine::Ref<GameObject> column; // "PanelVertical"
    engine::Ref<GameObject> subtitle; // "PanelSubtitle"
    engine::Ref<GameObject> picture; // "PanelSubtitle/ImageTitleMessage"
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> message;

    // The card wakes when the dialog opens, its texts and picture set: fitted before the
    // first frame lays out and hit-tests it.
    void awake() override { fit(); }
    void update() override { fit(); }

private:
    void fit() {
        GameObject* col = column.get();
        GameObject* sub = subtitle.get();
        GameObject* pic = picture.get();
        engine::ui::Text* t = title.get();
        engine::ui::Text* m = message.get();
        if (!col || !sub || !pic || !t || !m)
            return;
        const float titleRow = t->text.empty() ? 0 : kTitleHeight;
        const float pictureRow = pic->activeSelf() ? pic->rect.size.y : 0;
        sub->rect.size.y = titleRow + pictureRow + (titleRow > 0 && pictureRow > 0 ? kGap : 0);
        const bool above = sub->activeSelf() && sub->rect.size.y > 0;
        // Under a title or a picture the message follows it; alone it sits in the middle.
        m->vAlign = above ? engine::ui::VAlign::Top : engine::ui::VAlign::Middle;
        const float rows = (above ? sub->rect.size.y + kGap : 0) + kMessageHeight;
        col->rect.size.y = rows;
        col->localPosition.y = -(kPadding + rows / 2);
        gameObject()->rect.size.y = kPadding + rows + kButtonsArea;
    }
};

// A button's label on one line when it fits, else wrapped onto two, shrunk only as far as
// the longer half (split at the blank nearest the middle) needs. Widths are estimated from
// the characters as FitText does; the text itself is left as it is.
class ButtonLabelFit final : public engine::Component {
public:
    float baseSize = 48;

    void update() override {
        auto* t = gameObject()->getComponent<engine::ui::Text>();
        if (!t || t->text == m_laidOut)
            return;
        const std::string& text = t->text;
        const float width = gameObject()->rectSize().x;
        const float height = gameObject()->rectSize().y;
        float size = baseSize;
        bool twoLines = false;
        if (codePoints(text) * ui::FitText::kAdvance * size > width) {
            const std::size_t middle = text.size() / 2;
            std::size_t best = std::string::npos;
            for (std::size_t i = 0; i < text.size(); ++i)
                if (text[i] == ' ' && (best == std::string::npos || distance(i, middle) < distance(best, middle)))
                    best = i;
            twoLines = best != std::string::npos;
            const float longest = twoLines ? std::max(codePoints(std::string_view(text).substr(0, best)),
                                                      codePoints(std::string_view(text).substr(best + 1)))
                                           : codePoints(text);
            size = std::min(
                {size, width / (longest * ui::FitText::kAdvance), height * 0.8f / ((twoLines ? 2.f : 1.f) * 1.2f)});
        }
        t->wrap = twoLines;
        t->fontSize = size;
        t->laidOutSize = baseSize;
        m_laidOut = text;
    }

private:
    static std::size_t distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }
    static float codePoints(std::string_view text) {
        float n = 0;
        for (char c : text)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return n;
    }
    std::string m_laidOut;
};

// The whole dialog, in the dialogs' frame (its colours on CanvasDialogs, two levels up): a
// shade over the screen that catches every pointer, hidden until the dialog opens, and on
// it the card "ImageBackground", hanging from kCardTop.
GameObject* buildBody(GameObject* dialog, float cardHeight, GameObject** card) {
    GameObject* body = ui::fill("Body", dialog);
    ui::addDialogFrame(body);
    ui::addPanel(body, ui::dialogPalette::shade);
    *card = ui::place("ImageBackground", body, {0.5f, 1}, 0, -kCardTop, kCardWidth, cardHeight);
    (*card)->rect.pivot = {0.5f, 1};
    ui::addPanel(*card, ui::dialogPalette::panel, 48);
    body->setActive(false);
    return body;
}

// A row of buttons at the card's bottom, the shown ones centred.
GameObject* buttonRow(const std::string& name, GameObject* card, float cellWidth) {
    GameObject* row = ui::place(name, card, {0.5f, 0}, 0, kButtonsArea / 2 + 20, kInnerWidth, kButtonsHeight);
    auto* grid = row->addComponent<engine::ui::GridLayoutGroup>();
    grid->cellSize = {cellWidth, kButtonsHeight};
    grid->spacing = {20, 0};
    grid->vAlign = engine::ui::VAlign::Middle;
    return row;
}

// Built in the frame's colours, which the frame gives only to the buttons shown when the
// dialog first opens: a button that a later message shows looks the same.
engine::ui::Button* dialogButton(const std::string& name, GameObject* row, const std::string& label, float width) {
    engine::ui::Button* b =
        ui::textButton(name, row, {0.5f, 0.5f}, 0, 0, width, kButtonsHeight, label, ui::dialogPalette::button, 48);
    GameObject* text = b->gameObject()->findChild("Text");
    text->getComponent<engine::ui::Text>()->color = ui::dialogPalette::buttonText;
    text->addComponent<ButtonLabelFit>();
    return b;
}

void buildNotification(GameObject* canvas) {
    GameObject* dialog = ui::fill("DialogNotification", canvas);
    GameObject* card = nullptr;
    buildBody(dialog, 1000, &card);

    GameObject* column = ui::place("PanelVertical", card, {0.5f, 1}, 0, -500, kInnerWidth, 920);
    auto* stack = column->addComponent<engine::ui::VerticalLayoutGroup>();
    stack->spacing = kGap;

    GameObject* subtitle = ui::place("PanelSubtitle", column, {0.5f, 0.5f}, 0, 0, kInnerWidth, 700);
    GameObject* title =
        ui::place("TextTitleMessage", subtitle, {0.5f, 1}, 0, -kTitleHeight / 2, kInnerWidth, kTitleHeight);
    engine::ui::Text* titleText = ui::addText(title, "", 62, ui::palette::ink, true);
    GameObject* picture = ui::place("ImageTitleMessage", subtitle, {0.5f, 0}, 0, 0, kPictureRoom.x, kPictureRoom.y);
    picture->rect.pivot = {0.5f, 0};
    picture->addComponent<engine::ui::Image>()->raycastTarget = false;

    GameObject* message = ui::place("TextMessage", column, {0.5f, 0.5f}, 0, 0, kInnerWidth, kMessageHeight);
    engine::ui::Text* messageText = ui::addText(message, "", 52, ui::palette::ink);
    // The service's texts are held to what these labels show in full; anything longer (a
    // record stored before that rule, a long translation around an app's name) stays
    // inside its own row.
    titleText->clip = true;
    messageText->clip = true;

    // Labels and the buttons shown are the dialog's, set when a message opens.
    GameObject* row = buttonRow("Buttons2", card, 280);
    dialogButton("Button0", row, "", 280);
    dialogButton("Button1", row, "", 280);
    dialogButton("Button2", row, "", 280);

    auto* fit = card->addComponent<NotificationCard>();
    fit->column = column;
    fit->subtitle = subtitle;
    fit->picture = picture;
    fit->title = titleText;
    fit->message = messageText;

    // Added last: when it wakes with the scene, its layout is complete.
    dialog->addComponent<applib::DialogNotification>();
}

void buildRateUs(GameObject* canvas) {
    GameObject* dialog = ui::fill("DialogRateUs", canvas);
    GameObject* card = nullptr;
    GameObject* body = buildBody(dialog, 900, &card);
    const std::string appName = engine::AppInfo::productName();
    auto withName = [&appName](const char* tag) {
        return core::replaceAll(applib::Idioma::getText(tag), "#appname", appName);
    };

    GameObject* title =
        ui::place("TextTitle", card, {0.5f, 1}, 0, -(kPadding + kTitleHeight / 2), kInnerWidth, kTitleHeight);
    ui::fitWidth(ui::addText(title, withName(applib::tags::rateTitle), 64, ui::palette::ink, true));
    GameObject* message =
        ui::place("TextMessage", card, {0.5f, 1}, 0, -(kPadding + kTitleHeight + kGap + 210), kInnerWidth, 420);
    ui::addText(message, withName(applib::tags::rateMessage), 52, ui::palette::ink);

    GameObject* row = buttonRow("Buttons", card, 430);
    dialogButton("ButtonRateNow", row, applib::Idioma::getText(applib::tags::rateNow), 430);
    dialogButton("ButtonNoThanks", row, applib::Idioma::getText(applib::tags::noThanks), 430);

    dialog->addComponent<applib::DialogRateUs>()->body = body;
}

} // namespace

void buildMenuDialogs() {
    GameObject* canvas = GameObject::create("CanvasDialogs");
    canvas->addComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;
    ui::addDialogColors(canvas);
    buildNotification(canvas);
    buildRateUs(canvas);
}

} // namespace screens::scenes
