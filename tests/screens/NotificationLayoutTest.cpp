// The menu's notification card as each kind lays it out, at 1080 x 1920 where a canvas
// unit is a pixel: the buttons fill the card's width without touching one another or the
// message, three of them stacked with the main one on its own row, and the card as tall
// as what it shows, on the screen whatever it holds.
#include "GameFixture.h"
#include "applib/DialogNotification.h"
#include "core/Base64.h"
#include "engine/Image.h"
#include "screens/Scenes.h"
#include "screens/nav/SceneManagerTarvo.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Rect;

// The card's path in the menu scene; rectOf and shownButtons append to it, so a renamed object on
// the way is mended here.
constexpr const char* kCard = "CanvasDialogs/DialogNotification/Body/ImageBackground";
// DejaVu Sans's line skip is 1.17 of its size; the message is set at 52.
constexpr float kMessageLine = 52 * 1.17f;

// Strict comparisons: rects that merely share an edge don't overlap, so buttons from 0 to 100 and
// from 100 to 200 pass.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// Inclusive, so a rect that lies flush with the outer edge still counts as inside.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// A plain picture in the form the record carries it, a PNG in Base64. Four bytes go to a pixel,
// and the cast comes first so that the product is worked out in size_t and not in int.
std::string pictureOf(int w, int h) {
    engine::ImageData img{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 200)};
    return core::Base64::encode(engine::Image::encodePng(img));
}

class NotificationLayoutTest : public GameFixture {
protected:
    NotificationLayoutTest() : GameFixture({1080, 1920}) {}
    void SetUp() override {
        GameFixture::SetUp();
        engine::Time::setNow({2026, 12, 23, 10, 0, 0});
        writeResource("1", "x y 306;100;2;3;5;7;8\n");
        screens::registerScenes();
    }

    // The menu opened with this record waiting; false when its dialog did not open.
    bool show(int kind, const std::string& message, const std::string& picture) {
        engine::Prefs::setInt("firts_time_open_app", 1);
        // The record is one string of fields split by semicolons, so a message must not hold one.
        // Kind 5 with "Hello" and no picture gives n5, 5, the package name, Hello, pic and an
        // empty last field. It has to be stored before the scene loads, as the menu looks for it
        // when it opens.
        engine::Prefs::setString("text_information2", "n" + std::to_string(kind) + ";" + std::to_string(kind) +
                                                          ";com.tarvo.numbersrace;" + message + ";pic;" + picture);
        if (!engine::SceneManager::loadSceneNow(screens::SceneManagerTarvo::mainScene))
            return false;
        loop->frame();
        loop->frame();
        GameObject* card = scene().findPath(kCard);
        return card && card->activeInHierarchy();
    }
    // An empty path gives the card itself. A missing object is reported as a failure and yields an
    // empty Rect, so the test goes on without dereferencing null.
    Rect rectOf(const std::string& path) {
        GameObject* o = scene().findPath(std::string(kCard) + "/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->worldRect() : Rect{};
    }
    // Keeps the order Button0, Button1, Button2. With fewer than three shown, an index into the
    // result no longer equals the number in the name.
    std::vector<std::string> shownButtons() {
        std::vector<std::string> out;
        for (const char* name : {"Button0", "Button1", "Button2"})
            if (GameObject* b = scene().findPath(std::string(kCard) + "/Buttons2/" + name); b && b->activeInHierarchy())
                out.emplace_back(name);
        return out;
    }
};

TEST_F(NotificationLayoutTest, EachKindsButtonsFillTheCardApartFromTheMessage) {
    struct Case {
        int kind;
        std::string message;
        int pictureHeight; // 0: no picture
    };
    const Case cases[] = {
        {1, "A new version is needed", 0},
        {2, "Version 2 has new modes", 0},
        {3, "Try our new puzzle game", 300},
        {4, "Servers are down tonight", 0},
        {5, "Thanks for playing", 0},
        {6, "Numbers Race", 300},
        {7, "Our news: https://example.com/news", 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ASSERT_TRUE(show(c.kind, c.message, c.pictureHeight ? pictureOf(600, c.pictureHeight) : ""));
        const Rect card = rectOf("");
        const Rect column = rectOf("PanelVertical");
        const Rect message = rectOf("PanelVertical/TextMessage");
        const std::vector<std::string> names = shownButtons();
        ASSERT_FALSE(names.empty());
        std::vector<Rect> buttons;
        for (const std::string& name : names)
            buttons.push_back(rectOf("Buttons2/" + name));
        // Each starts at the opposite edge of the card, so the loop pulls them to the outermost
        // edges of the buttons shown.
        float left = card.x + card.w, right = card.x;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const Rect& b = buttons[i];
            EXPECT_TRUE(inside(b, card)) << names[i];
            EXPECT_FALSE(overlap(b, column)) << names[i] << " covers the message or the picture";
            // Just under half, which leaves two buttons in a row some space between them: in a
            // column 800 wide each needs 360, and 80 may go to the gap.
            EXPECT_GE(b.w, 0.45f * column.w) << names[i] << " is cramped";
            for (std::size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(b, buttons[j])) << names[i] << " and " << names[j];
            left = std::min(left, b.x);
            right = std::max(right, b.x + b.w);
        }
        EXPECT_TRUE(inside(message, card));
        if (names.size() == 3) {
            // With all three shown, index 2 is Button2, the main one.
            const Rect& main = buttons[2];
            EXPECT_FLOAT_EQ(main.w, column.w) << "the main button takes the whole width";
            // y grows upwards, so the main button's lower edge must be at or over the upper edge
            // of the others.
            for (const Rect& other : {buttons[0], buttons[1]})
                EXPECT_GE(main.y, other.y + other.h) << "the main button stands above the other two";
            EXPECT_FLOAT_EQ(buttons[0].y, buttons[1].y);
            EXPECT_FLOAT_EQ(buttons[0].w, buttons[1].w);
            EXPECT_LT(buttons[0].x, buttons[1].x) << "no thanks, then later";
            EXPECT_FLOAT_EQ(left, column.x);
            EXPECT_FLOAT_EQ(right, column.x + column.w);
        } else if (names.size() == 2) {
            EXPECT_FLOAT_EQ(buttons[0].y, buttons[1].y) << "two buttons share a row";
            EXPECT_FLOAT_EQ(left, column.x);
            EXPECT_FLOAT_EQ(right, column.x + column.w);
        } else {
            // A lone button needn't span the column, so its middle is compared instead, with half
            // a unit allowed for rounding.
            EXPECT_NEAR(buttons[0].x + buttons[0].w / 2, column.x + column.w / 2, 0.5f) << "one button centred";
        }
    }
}

TEST_F(NotificationLayoutTest, TheMessageRowIsAsTallAsItsLines) {
    struct Case {
        const char* why;
        std::string message;
        int lines; // as drawn: each line ends at a line break
    };
    const Case cases[] = {
        {"one short line", "Hello", 1},
        {"three lines", "One\nTwo\nThree", 3},
        {"five lines, the most a message holds", "One\nTwo\nThree\nFour\nFive", 5},
    };
    // Zero lets the first card pass with whatever height it has; after that the cases must stay in
    // order of rising line count.
    float lastCard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(show(5, c.message, ""));
        const Rect message = rectOf("PanelVertical/TextMessage");
        // Together the two bounds pin the row to its line count. A line is 60.84 high, so three
        // lines need at least 182.52 and must stay under 243.36, the height of four.
        EXPECT_GE(message.h, static_cast<float>(c.lines) * kMessageLine) << "a line would be clipped";
        EXPECT_LT(message.h, static_cast<float>(c.lines + 1) * kMessageLine) << "an empty line's room is left";
        const Rect card = rectOf("");
        EXPECT_GT(card.h, lastCard) << "the card grows with the message";
        lastCard = card.h;
    }
}

TEST_F(NotificationLayoutTest, TheLargestPictureAndTheLongestMessageStayOnTheScreen) {
    // The most characters a message holds, in words of the widest letter.
    std::string longMessage = "WWWW";
    // Each round adds a space and four letters while the result still fits in 150, so it stops at
    // 149 characters, which is 30 words.
    while (longMessage.size() + 5 <= 150)
        longMessage += " WWWW";
    const engine::Vec2 room = applib::DialogNotification::kPictureRoom;
    for (const int kind : {3, 6, 7}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // Kind 7 gets an address instead, 146 characters with the text before it. Its long run of
        // letters has no space to wrap at, a harder case for the width than separate words.
        const std::string message = kind == 7 ? "News: https://example.com/" + std::string(120, 'w') : longMessage;
        // The picture is as large as the room the dialog keeps for one, so the card has to hold
        // the tallest picture and a full message at once.
        ASSERT_TRUE(show(kind, message, pictureOf(static_cast<int>(room.x), static_cast<int>(room.y))));
        const Rect screen = scene().findPath("CanvasDialogs/DialogNotification/Body")->worldRect();
        EXPECT_TRUE(inside(rectOf(""), screen));
        // The card staying on the screen isn't enough: the picture must not stick out of the card
        // either.
        EXPECT_TRUE(inside(rectOf("PanelVertical/PanelSubtitle/ImageTitleMessage"), rectOf("")));
    }
}

} // namespace
