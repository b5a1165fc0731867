#include "screens/scenes/MenuDialogs.h"

#include "applib/DialogNotification.h"
#include "applib/DialogRateUs.h"
#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextReplace.h"
#include "core/Utf8.h"
#include "engine/AppInfo.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/TextWrap.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "screens/scenes/DialogFrame.h"
#include "screens/scenes/UiKit.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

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
// The most room a notification's picture takes; smaller ones show at their own size. The
// dialog keeps a downloaded picture shrunk to it.
constexpr engine::Vec2 kPictureRoom = applib::DialogNotification::kPictureRoom;

// The notification's message is laid out at this size, its lines this far apart (DejaVu
// Sans's line skip is 1.17 of its size), and shows at most this many lines: the limit on a
// record's message is what five lines hold.
constexpr float kMessageSize = 52;
constexpr float kMessageLine = 62;
constexpr int kMessageLines = 5;
// Below the lines' own height, so a line that rounds up on the screen is never clipped.
constexpr float kMessageSlack = 20;
// Two buttons side by side fill the inner width, 20 units apart; the main button of three
// takes the whole width on a row of its own.
constexpr float kButtonSpacing = 20;
constexpr float kHalfButton = (kInnerWidth - kButtonSpacing) / 2;
constexpr float kButtonsBottom = 50; // from the card's lower edge to the buttons

// At least the advance of c in DejaVu Sans, in ems (measured with SDL_ttf: Latin small
// letters are at most 0.64 but m and w, capitals 0.8 but M and W, Cyrillic small letters
// 0.66 on average), so the lines counted with it are never fewer than the label draws.
float advanceAtLeast(char32_t c) {
    if (c == ' ' || c == '.' || c == ',' || c == ':' || c == ';' || c == '!' || c == '\'' || c == 'i' || c == 'l')
        return 0.34f;
    if (c == 'm' || c == 'w' || c == 'M' || c == 'W')
        return 1.0f;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return 0.64f;
    if (c >= 'A' && c <= 'Z')
        return 0.8f;
    if (c < 0x80)
        return 1.0f; // signs, of every width
    // The widest Cyrillic letters, capital and small (Ж Ш Щ Ю Ф М Ы ж ш щ ю ф м ы), and the
    // dashes.
    static constexpr char32_t kWide[] = {0x416, 0x428, 0x429, 0x42E, 0x424, 0x41C, 0x42B,  0x436,
                                         0x448, 0x449, 0x44E, 0x444, 0x43C, 0x44B, 0x2013, 0x2014};
    if (std::find(std::begin(kWide), std::end(kWide), c) != std::end(kWide))
        return 1.1f;
    return c >= 0x410 && c <= 0x42F ? 0.9f : 0.8f;
}

float widthAtLeast(std::string_view text, float size) {
    float ems = 0;
    while (!text.empty()) {
        char32_t c = U'\uFFFD'; // a byte of no well-formed sequence counts as one letter
        const std::size_t n = std::max<std::size_t>(1, core::decodeUtf8(text, c));
        ems += advanceAtLeast(c);
        text.remove_prefix(n);
    }
    return ems * size;
}

// The height of the notification's message: as many lines as it breaks into, at most the
// lines a message may hold (more are clipped), at least one.
float messageHeight(const std::string& text) {
    const auto measure = [](std::string_view part) { return widthAtLeast(part, kMessageSize); };
    const std::size_t lines = text.empty() ? 1 : engine::ui::TextWrap::lines(text, kInnerWidth, measure).size();
    return static_cast<float>(std::clamp<std::size_t>(lines, 1, kMessageLines)) * kMessageLine + kMessageSlack;
}

// The notification's card takes the height of what the message shows: the title row when
// there is a title, the picture when it shows, the message's lines, the buttons. Three
// buttons (a promotion's) stack the main one over the other two; fewer share one row.
// Runs before the frame's layout, which then stacks the column's rows.
class NotificationCard final : public engine::Component {
public:
    engine::Ref<GameObject> column; // "PanelVertical"
    engine::Ref<GameObject> subtitle; // "PanelSubtitle"
    engine::Ref<GameObject> picture; // "PanelSubtitle/ImageTitleMessage"
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<GameObject> buttons; // "Buttons2", its children Button0 to Button2

    // The card wakes when the dialog opens, its texts, picture and buttons set: fitted
    // before the first frame lays out and hit-tests it.
    void awake() override { fit(); }
    void update() override { fit(); }

private:
    void fit() {
        GameObject* col = column.get();
        GameObject* sub = subtitle.get();
        GameObject* pic = picture.get();
        engine::ui::Text* t = title.get();
        engine::ui::Text* m = message.get();
        GameObject* row = buttons.get();
        if (!col || !sub || !pic || !t || !m || !row)
            return;
        const float titleRow = t->text.empty() ? 0 : kTitleHeight;
        const float pictureRow = pic->activeSelf() ? pic->rect.size.y : 0;
        sub->rect.size.y = titleRow + pictureRow + (titleRow > 0 && pictureRow > 0 ? kGap : 0);
        const bool above = sub->activeSelf() && sub->rect.size.y > 0;
        // Under a title or a picture the message follows it; alone it sits in the middle.
        m->vAlign = above ? engine::ui::VAlign::Top : engine::ui::VAlign::Middle;
        m->gameObject()->rect.size.y = messageHeight(m->text);
        const float rows = (above ? sub->rect.size.y + kGap : 0) + m->gameObject()->rect.size.y;
        col->rect.size.y = rows;
        col->localPosition.y = -(kPadding + rows / 2);

        const float buttonsHeight = placeButtons(row);
        row->rect.size = {kInnerWidth, buttonsHeight};
        row->localPosition.y = kButtonsBottom + buttonsHeight / 2;
        gameObject()->rect.size.y = kPadding + rows + kGap + buttonsHeight + kButtonsBottom;
    }

    // Places the shown buttons in the row and gives the row's height.
    static float placeButtons(GameObject* row) {
        std::vector<GameObject*> shown;
        for (const char* name : {"Button0", "Button1", "Button2"})
            if (GameObject* b = row->findChild(name); b && b->activeSelf())
                shown.push_back(b);
        auto put = [](GameObject* b, float x, float y, float width) {
            b->rect.size = {width, kButtonsHeight};
            b->localPosition = {x, y, 0};
        };
        if (shown.size() == 3) {
            // The main button on top; "no thanks" left of "later" under it.
            const float step = (kButtonsHeight + kButtonSpacing) / 2;
            put(shown[2], 0, step, kInnerWidth);
            put(shown[0], -(kHalfButton + kButtonSpacing) / 2, -step, kHalfButton);
            put(shown[1], (kHalfButton + kButtonSpacing) / 2, -step, kHalfButton);
            return 2 * kButtonsHeight + kButtonSpacing;
        }
        // One row, in the buttons' order, centred.
        const float n = static_cast<float>(shown.size());
        float x = -(n * kHalfButton + (n - 1) * kButtonSpacing) / 2 + kHalfButton / 2;
        for (GameObject* b : shown) {
            put(b, x, 0, kHalfButton);
            x += kHalfButton + kButtonSpacing;
        }
        return kButtonsHeight;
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
        const float width = gameObject()->rectSize().x;
        if (!t || (t->text == m_laidOut && width == m_width))
            return;
        const std::string& text = t->text;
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
        m_width = width;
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
    float m_width = 0;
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

    GameObject* message =
        ui::place("TextMessage", column, {0.5f, 0.5f}, 0, 0, kInnerWidth, kMessageLines * kMessageLine + kMessageSlack);
    engine::ui::Text* messageText = ui::addText(message, "", kMessageSize, ui::palette::ink);
    // The service's texts are held to what these labels show in full; anything longer (a
    // record stored before that rule, a long translation around an app's name) stays
    // inside its own row.
    titleText->clip = true;
    messageText->clip = true;

    // Labels and the buttons shown are the dialog's, set when a message opens; the card
    // places them by how many show.
    GameObject* row = ui::place("Buttons2", card, {0.5f, 0}, 0, 0, kInnerWidth, kButtonsHeight);
    dialogButton("Button0", row, "", kHalfButton);
    dialogButton("Button1", row, "", kHalfButton);
    dialogButton("Button2", row, "", kInnerWidth);

    auto* fit = card->addComponent<NotificationCard>();
    fit->column = column;
    fit->subtitle = subtitle;
    fit->picture = picture;
    fit->title = titleText;
    fit->message = messageText;
    fit->buttons = row;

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
