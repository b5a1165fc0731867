/*
 * Draws small scenes into an offscreen picture and checks the resulting pixels for camera bars,
 * fills, pictures, text and button colours, and checks the two fonts for the letters the languages
 * need. The fixture builds a backend, a loop and a scene with a white main camera and an empty
 * canvas; tests hang objects under that canvas. Calling shot() runs a frame and returns its
 * pixels, which at(), near() and inkBox() then read. The picture is a copy, so a change to an
 * object shows only in the next shot(). Canvas positions count from the centre with y upward,
 * pixels from the top left with y downward.
 */
#include "Probe.h"
#include "TempDir.h"
#include "engine/ResourcePaths.h"
#include "engine/render/SdlRenderer.h"

#include <SDL_ttf.h>
#include <cstdlib>

using namespace engine;
using namespace enginetest;

namespace {

// One pixel in 0..255 steps. Its == compares alpha too and allows no deviation, so it suits flat
// clears and opaque fills; blended or scaled colours go through near().
struct Rgba {
    int r, g, b, a;
    friend bool operator==(Rgba, Rgba) = default;
};

// Rows are stored top first, four bytes a pixel: in a 540 wide picture, (270, 60) starts at byte
// (60 * 540 + 270) * 4 = 130680. There is no range check, so x and y must lie inside the picture.
Rgba at(const ImageData& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Compares red, green and blue one by one and leaves alpha out. The default of 3 absorbs rounding
// in blending, where half of 255 may come out as 127 or 128.
bool near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The bounding box of the pixels inside `within` that differ from the colour at its first
// pixel, the background; w = 0 when there are none.
Rect inkBox(const ImageData& img, Rect within) {
    // The first pixel must be free of ink, or letters and background swap roles in the result.
    const Rgba bg = at(img, static_cast<int>(within.x), static_cast<int>(within.y));
    // The limits start inside out, so the first differing pixel sets all four. With none, x1 stays
    // -1, which the test after the loops takes as "no ink".
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (int y = static_cast<int>(within.y); y < static_cast<int>(within.y + within.h); ++y)
        for (int x = static_cast<int>(within.x); x < static_cast<int>(within.x + within.w); ++x)
            if (!near(at(img, x, y), bg, 40)) {
                // The tolerance of 40 above keeps the faintest edge smoothing from widening the
                // box.
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    // Both limits are inclusive, hence the + 1: ink in columns 10 to 12 is 3 wide.
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
}

// Decodes UTF-8 so that the font can be asked about whole characters. The input must be well
// formed, as the literals in kSamples are; neither the lead byte nor the length is checked.
std::vector<char32_t> codePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The shift keeps just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. For "é", the bytes C3 A9, this gives 3, and the loop below makes
        // it 3 * 64 + 0x29 = 0xE9.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// A sample with the letters each of the game's ten languages needs beyond plain ASCII.
struct LanguageSample {
    const char* code;
    const char* text;
};
// Used twice: the font test looks up each character, and the drawing test renders each text as one
// label. A longer text must still fit one line of 500 pixels at 24 pixel letters.
const LanguageSample kSamples[] = {
    {"en", "Target Six"},
    {"fr", "Déjà vu, garçon, œuvre, à bientôt"},
    {"es", "¡Señor! ¿Qué año?"},
    {"de", "Straße, Grüße, Äpfel, Öl"},
    {"ca", "Col·lecció, Pell, àvia"},
    {"it", "Perché così è più"},
    {"pt", "Não, coração, avó"},
    {"nl", "Één ijsje, ruïne"},
    {"hu", "Őrült űrhajó, ékezet"},
    {"ru", "Привет, мир! Ёж, щука, ЭЮЯ"},
};

// The offscreen backend at 540 x 960: the 1080 x 1920 canvas at half size.
class RenderTest : public ::testing::Test {
protected:
    GameObject* canvas = nullptr;
    Camera* camera = nullptr;
    void SetUp() override {
        // The scene manager's state is static and outlives a test, so it is cleared before
        // anything is built.
        SceneManager::reset();
        std::string error;
        auto backend = render::Backend::create(render::BackendKind::Offscreen, {540, 960}, &error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests need not
        // check loop, canvas or camera for null.
        ASSERT_TRUE(backend) << error;
        loop = std::make_unique<GameLoop>(std::move(backend));
        // The builder runs inside loadSceneNow() below, which is what fills in camera and canvas.
        SceneManager::registerScene("R", [this](Scene&) {
            GameObject* cam = GameObject::create("Main Camera");
            cam->tag = "MainCamera";
            camera = cam->addComponent<Camera>();
            // White is the background most pixel checks here count on; a test that needs another
            // sets it before its first shot().
            camera->backgroundColor = Color::white();
            canvas = GameObject::create("Canvas");
            canvas->addComponent<ui::Canvas>();
        });
        ASSERT_TRUE(SceneManager::loadSceneNow("R"));
    }
    void TearDown() override {
        // The scene is dropped while the loop and its backend still exist, the reverse of the
        // order in SetUp.
        SceneManager::reset();
        loop.reset();
    }
    // Runs one whole frame, so pushed input and changed fields take effect before the capture. A
    // failed capture is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value, and yields an empty picture.
    ImageData shot() {
        auto img = loop->frameAndCapture();
        EXPECT_TRUE(img);
        return img ? *img : ImageData{};
    }
    // Sizes are in canvas units, twice the pixels at the fixture's default viewport. The label
    // sits at the canvas centre until its localPosition is changed.
    ui::Text* label(const std::string& text, float w, float h, float fontSize) {
        GameObject* o = GameObject::create("Label", canvas);
        o->rect.size = {w, h};
        auto* t = o->addComponent<ui::Text>();
        t->text = text;
        t->fontSize = fontSize;
        return t;
    }
    // Screen pixels of an object's rect.
    static Rect pixels(const Component* c) { return ui::Canvas::worldToScreen(c->gameObject()->worldRect()); }
    std::unique_ptr<GameLoop> loop;
};

TEST_F(RenderTest, CamerasClearTheirViewportsWithBarsLowestDepthFirst) {
    auto* bars = GameObject::create("BackgroundCam")->addComponent<Camera>();
    bars->backgroundColor = {1, 0, 0, 1};
    bars->depth = -100;
    // With an empty mask this camera only clears, so it lays down the red of the bars and draws no
    // objects.
    bars->cullingMask = 0;
    camera->backgroundColor = {0, 0, 1, 1};
    camera->rect = {0, 0.125f, 1, 0.75f}; // bars of 120 pixels above and below
    GameObject* panel = GameObject::create("Panel", canvas);
    // Stretched with a size of zero, the panel is as large as the canvas. It has no image yet, so
    // the first shot shows the bare clears.
    panel->rect.stretch = true;
    panel->rect.size = {0, 0};
    ImageData img = shot();
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    EXPECT_EQ(at(img, 270, 60), (Rgba{255, 0, 0, 255})) << "top bar";
    // Rows 119 and 120, and 839 and 840 below, are the pixels on either side of each viewport
    // edge: 0.125 * 960 = 120 and 120 + 0.75 * 960 = 840.
    EXPECT_EQ(at(img, 270, 119), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 270, 120), (Rgba{0, 0, 255, 255})) << "viewport";
    EXPECT_EQ(at(img, 270, 839), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(img, 270, 840), (Rgba{255, 0, 0, 255})) << "bottom bar";

    // The UI stays inside the main camera's viewport: a full-canvas image covers it only.
    panel->addComponent<ui::Image>()->color = {0, 1, 0, 1};
    img = shot();
    EXPECT_EQ(at(img, 270, 60), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 270, 480), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(img, 0, 120), (Rgba{0, 255, 0, 255}));

    // Drawn last, a camera of lower depth no longer shows: the full-screen clear covers all.
    panel->setActive(false);
    bars->depth = 10;
    img = shot();
    EXPECT_EQ(at(img, 270, 480), (Rgba{255, 0, 0, 255}));
}

TEST_F(RenderTest, NothingOfTheCanvasPaintsOverTheBars) {
    auto* bars = GameObject::create("BackgroundCam")->addComponent<Camera>();
    bars->backgroundColor = {1, 0, 0, 1};
    bars->depth = -100;
    bars->cullingMask = 0;
    camera->rect = {0, 0.125f, 1, 0.75f}; // the viewport is y 120..840; 0.375 pixels a unit
    // Each straddles the viewport's top edge (canvas y 960), 200 units high: pixels 82..157.
    auto straddle = [&](const char* name, float x) {
        GameObject* o = GameObject::create(name, canvas);
        o->rect.size = {200, 200};
        o->localPosition = {x, 960, 0};
        return o;
    };
    straddle("Opaque", -500)->addComponent<ui::Image>()->color = {0, 1, 0, 1};
    straddle("Blended", -170)->addComponent<ui::Image>()->color = {0, 1, 0, 0.5f};
    auto* rounded = straddle("Rounded", 170)->addComponent<ui::Image>();
    rounded->color = {0, 1, 0, 1};
    rounded->cornerRadius = 60;
    ui::Text* text = label("HHH", 400, 200, 180);
    text->gameObject()->localPosition = {500, 960, 0};
    text->color = {0, 0, 0, 1};
    const ImageData img = shot();
    struct Column {
        const char* why;
        int x;
        Rgba inside;
    };
    // Each x is the middle of its image: 270 + (-500) * 0.375 = 82.5, then 206.25 and 333.75. That
    // far from the sides, the rounded corners of 22.5 pixels do not matter. Half green over white
    // gives 255 / 2, about 128, in red and blue.
    const Column columns[] = {
        {"an opaque fill", 83, {0, 255, 0, 255}},
        {"a blended fill", 206, {128, 255, 128, 255}},
        {"a rounded fill", 334, {0, 255, 0, 255}},
    };
    for (const Column& c : columns) {
        EXPECT_EQ(at(img, c.x, 100), (Rgba{255, 0, 0, 255})) << c.why << " stays out of the bar";
        EXPECT_TRUE(near(at(img, c.x, 140), c.inside)) << c.why << " is drawn in the viewport";
    }
    // The box starts in the red bar here and in the white viewport on the next line, so inkBox()
    // measures against a different background each time.
    EXPECT_EQ(inkBox(img, {390, 0, 140, 120}).w, 0) << "a label stays out of the bar";
    EXPECT_GT(inkBox(img, {390, 120, 140, 40}).w, 0) << "and shows in the viewport";
    EXPECT_EQ(ui::EventSystem::raycast({83, 100}), nullptr) << "what is not drawn is not hit";
    EXPECT_EQ(ui::EventSystem::raycast({83, 140}), canvas->findChild("Opaque"));
}

TEST_F(RenderTest, SolidAndRoundedRectangles) {
    GameObject* square = GameObject::create("Square", canvas);
    square->rect.size = {200, 200};
    square->localPosition = {-300, 0, 0};
    square->addComponent<ui::Image>()->color = {0, 0.5f, 0, 1};
    GameObject* round = GameObject::create("Round", canvas);
    round->rect.size = {400, 400};
    round->localPosition = {200, 0, 0};
    auto* r = round->addComponent<ui::Image>();
    r->color = {0, 0, 1, 1};
    r->cornerRadius = 100; // 50 pixels
    ImageData img = shot();
    // The square spans x 70..170, y 430..530; the rounded one x 270..470, y 380..580.
    EXPECT_TRUE(near(at(img, 71, 431), {0, 128, 0, 255})) << "a square corner is filled";
    // The corner arc is centred at (320, 430) with radius 50. This pixel is 48 away on both axes,
    // about 68 in all, so it is outside; the next one is 34 away on both, about 48, so it is
    // inside.
    EXPECT_TRUE(near(at(img, 272, 382), {255, 255, 255, 255})) << "a rounded corner is cut";
    EXPECT_TRUE(near(at(img, 286, 396), {0, 0, 255, 255})) << "inside the corner arc";
    EXPECT_TRUE(near(at(img, 271, 480), {0, 0, 255, 255})) << "the straight edge is filled";
    EXPECT_TRUE(near(at(img, 370, 381), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(img, 370, 480), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(img, 471, 480), {255, 255, 255, 255})) << "nothing past the edge";
    // Half transparent: blended over the white background.
    r->color = {0, 0, 1, 0.5f};
    img = shot();
    EXPECT_TRUE(near(at(img, 370, 480), {127, 127, 255, 255}));
}

TEST_F(RenderTest, ImagesFromPngResourcesAreStretchedAndTinted) {
    TempDir dir;
    std::filesystem::create_directories(dir / "images");
    // Top row red, green; bottom row blue, white.
    ImageData quad{2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    ASSERT_TRUE(Image::savePng(quad, (dir / "images" / "quad.png").string()));
    // The resource root is static too, so the old one is kept here and put back at the end of the
    // test.
    const auto oldRoot = ResourcePaths::root();
    ResourcePaths::setRoot(dir.path());

    GameObject* o = GameObject::create("Picture", canvas);
    o->rect.size = {400, 400}; // 200 pixels: x 170..370, y 380..580
    auto* image = o->addComponent<ui::Image>();
    image->setSprite("quad");
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width(), 2);
    ImageData img = shot();
    // Each source pixel covers 100 x 100 pixels, and the samples sit at the centres of those
    // squares, where smoothing between neighbours does not change the colour.
    EXPECT_TRUE(near(at(img, 220, 430), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, 320, 430), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, 220, 530), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(img, 320, 530), {255, 255, 255, 255}));
    // The colour multiplies the picture: white at 0.5 becomes 128.
    image->color = {0.5f, 0.5f, 0.5f, 1};
    img = shot();
    EXPECT_TRUE(near(at(img, 320, 530), {128, 128, 128, 255}));

    // A missing picture leaves the image solid in its colour.
    auto* missing = GameObject::create("Missing", canvas)->addComponent<ui::Image>();
    missing->setSprite("no-such-picture");
    EXPECT_FALSE(missing->sprite);
    missing->color = {1, 0, 0, 1};
    img = shot();
    // The pixel is the canvas centre, where the grey picture lies as well; the later sibling is
    // drawn over it.
    EXPECT_TRUE(near(at(img, 270, 480), {255, 0, 0, 255}));
    ResourcePaths::setRoot(oldRoot);
}

TEST_F(RenderTest, DejaVuSansHasEveryLetterOfTheTenLanguages) {
    // The renderer may have started SDL_ttf already; TTF_Init() is called only if not, and returns
    // 0 on success.
    ASSERT_TRUE(TTF_WasInit() || TTF_Init() == 0);
    for (const char* path : {render::SdlRenderer::kFontRegular, render::SdlRenderer::kFontBold}) {
        TTF_Font* font = TTF_OpenFont(path, 24);
        ASSERT_TRUE(font) << path << ": " << TTF_GetError();
        for (const LanguageSample& s : kSamples)
            for (char32_t cp : codePoints(s.text))
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << s.code << " U+" << std::hex << static_cast<int>(cp);
        TTF_CloseFont(font);
    }
}

TEST_F(RenderTest, TextInEveryLanguageIsDrawnInsideItsRect) {
    std::vector<ui::Text*> labels;
    float y = 850;
    for (const LanguageSample& s : kSamples) {
        labels.push_back(label(s.text, 1000, 120, 48));
        labels.back()->gameObject()->localPosition = {0, y, 0};
        // The rects are 120 high and 170 apart, so they never overlap and no label's ink is
        // counted for its neighbour. The ten run from y 850 down to -680, within the canvas's 960
        // either way.
        y -= 170;
    }
    ImageData img = shot();
    for (ui::Text* t : labels) {
        const Rect box = pixels(t);
        const Rect ink = inkBox(img, box);
        EXPECT_GT(ink.w, 40) << t->text;
        EXPECT_GT(ink.h, 10) << t->text;
        EXPECT_LE(ink.h, 40) << t->text << ": one line";
    }
}

TEST_F(RenderTest, TextWrapsAtSpacesToTheRectWidthUnlessTurnedOff) {
    const std::string sentence = "Съешь же ещё этих мягких французских булок, да выпей чаю";
    ui::Text* t = label(sentence, 500, 800, 40); // 250 x 400 pixels, 20 pixel letters
    ImageData img = shot();
    const Rect wrapped = inkBox(img, pixels(t));
    // Lines of 20 pixel letters are about 23 pixels apart; the sentence needs three.
    EXPECT_GT(wrapped.h, 2 * 23) << "several lines";
    EXPECT_LE(wrapped.w, 250);

    t->wrap = false;
    t->gameObject()->rect.size = {2000, 800};
    img = shot();
    const Rect single = inkBox(img, pixels(t));
    EXPECT_LT(single.h, 2 * 20) << "one line";
    EXPECT_GT(single.w, 250);

    // An explicit line break breaks even without wrapping.
    t->text = "один\nдва";
    img = shot();
    // Wrapping is still off, so only the line break can split the text: about 23 pixels down to
    // the second line plus at least 10 of its letters.
    EXPECT_GT(inkBox(img, pixels(t)).h, 23 + 10);
}

// A word wider than its label is never cut in two: the label is drawn smaller until the
// word fits one line ("Gesamtrangliste" on a narrow button).
TEST_F(RenderTest, AWordTooWideForTheRectShrinksTheLabelInsteadOfBreakingIt) {
    ui::Text* t = label("Gesamtrangliste", 200, 400, 40); // 100 x 200 pixels; the word is about 190 wide
    t->bold = true;
    ImageData img = shot();
    Rect ink = inkBox(img, pixels(t));
    EXPECT_LT(ink.h, 2 * 16) << "one line, the word whole";
    EXPECT_LE(ink.w, 100);
    EXPECT_GT(ink.w, 80) << "no smaller than it must be";
    // Kept as the unit for the next text, whose long word forces the same reduced size.
    const float oneLine = ink.h;
    // What was drawn is told to the label, for the checks that read its height: about the
    // word's 100 of its 190 pixels at the laid-out size.
    EXPECT_GT(t->drawnShare, 0.4f);
    // The expected share is about 100 / 190 = 0.53.
    EXPECT_LT(t->drawnShare, 0.6f);

    // Among other words the long one still decides the size, and the lines break at blanks.
    t->text = "Gesamtrangliste des Modus";
    img = shot();
    ink = inkBox(img, pixels(t));
    EXPECT_LE(ink.w, 100);
    EXPECT_GT(ink.h, 1.5f * oneLine) << "the blanks break the lines";
    EXPECT_LT(ink.h, 3.5f * oneLine) << "three lines at most";

    // A word that fits leaves the label at its size.
    t->text = "Rang";
    // The picture is not needed, but the frame is: drawing is what updates drawnShare.
    shot();
    EXPECT_EQ(t->drawnShare, 1.f);
}

// Text from outside may be longer than any rect: a clipped label paints nothing beyond its
// own, an unclipped one spills over, whichever way it is aligned.
TEST_F(RenderTest, AClippedLabelDrawsNothingOutsideItsRect) {
    // 1500 characters, while the rect of 300 x 100 pixels holds about four lines of 20 pixel
    // letters.
    std::string many;
    for (int i = 0; i < 150; ++i)
        many += "Щука word ";
    struct Case {
        const char* why;
        ui::VAlign vAlign;
        bool clip;
        bool inside;
    };
    // The last case is the control: it shows that this text does overflow without clipping, so the
    // first two pass because of clip.
    const Case cases[] = {
        {"clipped, centred", ui::VAlign::Middle, true, true},
        {"clipped, from the top", ui::VAlign::Top, true, true},
        {"not clipped: it spills", ui::VAlign::Middle, false, false},
    };
    ui::Text* t = label(many, 600, 200, 40);
    for (const Case& c : cases) {
        t->vAlign = c.vAlign;
        t->clip = c.clip;
        const ImageData img = shot();
        const Rect box = pixels(t);
        // Searches the whole picture rather than the label's rect, since ink outside the rect is
        // what counts here.
        const Rect ink = inkBox(img, {0, 0, static_cast<float>(img.width), static_cast<float>(img.height)});
        ASSERT_GT(ink.w, 0) << c.why;
        // One pixel of slack on each side allows for rects that end between pixels.
        const bool inside = ink.x >= box.x - 1 && ink.y >= box.y - 1 && ink.x + ink.w <= box.x + box.w + 1 &&
                            ink.y + ink.h <= box.y + box.h + 1;
        EXPECT_EQ(inside, c.inside) << c.why;
    }
}

TEST_F(RenderTest, TextAlignsHorizontallyAndVertically) {
    struct Case {
        ui::HAlign h;
        ui::VAlign v;
        const char* why;
    };
    // Three cases are enough because the axes are checked separately, and each alignment of either
    // axis appears once.
    const Case cases[] = {
        {ui::HAlign::Left, ui::VAlign::Top, "upper left"},
        {ui::HAlign::Center, ui::VAlign::Middle, "centred"},
        {ui::HAlign::Right, ui::VAlign::Bottom, "lower right"},
    };
    // The dots of the Ä and the tail of the g make the ink nearly as tall as the line, which keeps
    // the vertical margins small.
    ui::Text* t = label("Ärger", 800, 400, 60); // 400 x 200 pixels: x 70..470, y 380..580
    t->color = Color::black();
    for (const Case& c : cases) {
        t->hAlign = c.h;
        t->vAlign = c.v;
        const ImageData img = shot();
        const Rect box = pixels(t);
        const Rect ink = inkBox(img, box);
        // Without ink the margins below would mean nothing, so the test stops here.
        ASSERT_GT(ink.w, 0) << c.why;
        const float left = ink.x - box.x;
        const float right = box.x + box.w - (ink.x + ink.w);
        const float top = ink.y - box.y;
        const float bottom = box.y + box.h - (ink.y + ink.h);
        switch (c.h) {
        case ui::HAlign::Left: EXPECT_LT(left, 6) << c.why; break;
        case ui::HAlign::Center: EXPECT_NEAR(left, right, 6) << c.why; break;
        case ui::HAlign::Right: EXPECT_LT(right, 6) << c.why; break;
        }
        // A line's box is taller than its letters: the font's ascent and descent.
        switch (c.v) {
        case ui::VAlign::Top: EXPECT_LT(top, 12) << c.why; break;
        case ui::VAlign::Middle: EXPECT_NEAR(top, bottom, 12) << c.why; break;
        case ui::VAlign::Bottom: EXPECT_LT(bottom, 12) << c.why; break;
        }
    }
}

TEST_F(RenderTest, HoveredButtonIsDrawnInItsHighlightedColour) {
    GameObject* b = GameObject::create("Button", canvas);
    b->rect.size = {400, 200};
    b->addComponent<ui::Image>()->color = Color::white();
    auto* button = b->addComponent<ui::Button>();
    button->colors.highlightedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.pressedColor = {0.25f, 0.25f, 0.25f, 1};
    // A white button would not stand out from the fixture's white background.
    camera->backgroundColor = Color::black();
    EXPECT_TRUE(near(at(shot(), 270, 480), {255, 255, 255, 255}));
    // The pointer event is handled by the frame inside the next shot(), and the new colour must
    // show in that same frame. The image is white, so the state's colour appears unchanged: 0.5
    // gives 128 and 0.25 gives 64.
    Input::pushPointerMove({270, 480});
    EXPECT_TRUE(near(at(shot(), 270, 480), {128, 128, 128, 255}));
    Input::pushPointerDown({270, 480});
    EXPECT_TRUE(near(at(shot(), 270, 480), {64, 64, 64, 255}));
}

} // namespace
