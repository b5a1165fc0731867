#include "screens/FirstPuzzleGuide.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "puzzle/NumberGame.h"
#include "screens/CanvasGameNumbers.h"
#include "screens/Onboarding.h"
#include "screens/scenes/UiKit.h"

#include <algorithm>
#include <array>

namespace screens {
namespace {

using puzzle::Params;

constexpr std::array<const char*, 4> kSigns{"ButtonAddition", "ButtonSubtraction", "ButtonMultiplication",
                                            "ButtonDivision"};
constexpr float kBubbleGap = 12; // between the pointer's top and the caption

const char* captionOf(FirstPuzzleGuide::Step step) {
    switch (step) {
    case FirstPuzzleGuide::Step::Number: return applib::tags::guideNumber;
    case FirstPuzzleGuide::Step::Sign: return applib::tags::guideSign;
    case FirstPuzzleGuide::Step::SecondNumber: return applib::tags::guideSecond;
    case FirstPuzzleGuide::Step::Result: break;
    }
    return applib::tags::guideResult;
}

bool contains(const engine::GameObject* o, engine::Vec2 screenPoint) {
    return o && o->activeInHierarchy() && engine::ui::Canvas::worldToScreen(o->worldRect()).contains(screenPoint);
}

} // namespace

FirstPuzzleGuide::Step FirstPuzzleGuide::stepOf(const puzzle::NumberGame& game) {
    if (game.actualLine > 0)
        return Step::Result;
    switch (game.arrayOperations[0].positionCursor) {
    case Params::CURSOR_SIGN: return Step::Sign;
    case Params::CURSOR_SECONDVALUE: return Step::SecondNumber;
    default: return Step::Number;
    }
}

FirstPuzzleGuide::Step FirstPuzzleGuide::shownStepOf(const puzzle::NumberGame& game) {
    const Step step = stepOf(game);
    return step == Step::SecondNumber && slotToPoint(game) < 0 ? Step::Sign : step;
}

int FirstPuzzleGuide::slotToPoint(const puzzle::NumberGame& game) {
    for (int i = 0; i < Params::N_NUMBERS; ++i)
        if (game.whyRefused(i) == puzzle::MoveRefusal::None)
            return i;
    return -1;
}

engine::GameObject* FirstPuzzleGuide::target() const {
    const CanvasGameNumbers* g = game.get();
    const auto& puzzle = CanvasGameNumbers::numberGame;
    if (!g || !puzzle)
        return nullptr;
    switch (shownStepOf(*puzzle)) {
    case Step::Number:
    case Step::SecondNumber: {
        const int slot = slotToPoint(*puzzle);
        return slot >= 0 ? g->numeros[static_cast<std::size_t>(slot)].get() : nullptr;
    }
    case Step::Sign: return g->panelSigns ? g->panelSigns->findChild(kSigns[0]) : nullptr;
    case Step::Result: {
        // The carried result is the first operand of the current line, written in its row.
        const auto row = static_cast<std::size_t>(std::min(puzzle->actualLine, CanvasGameNumbers::kRows - 1));
        return row < g->operacions.size() && g->operacions[row] ? g->operacions[row]->gameObject() : nullptr;
    }
    }
    return nullptr;
}

const engine::GameObject* FirstPuzzleGuide::linesPanel() const {
    const CanvasGameNumbers* g = game.get();
    if (!g || g->operacions.empty() || !g->operacions[0])
        return nullptr;
    return g->operacions[0]->gameObject()->parent();
}

const engine::GameObject* FirstPuzzleGuide::toastSlot() const {
    const engine::GameObject* lines = linesPanel();
    return lines ? lines->findChild("ToastSlot") : nullptr;
}

void FirstPuzzleGuide::update() {
    if (m_ended)
        return;
    const CanvasGameNumbers* g = game.get();
    // A press is judged by what was shown when it was made: its click has already done
    // its job by now (moved the puzzle on, opened a dialog).
    if (g && m_shown)
        for (const engine::Vec2 press : engine::Input::pointerPresses())
            if (*m_shown == Step::Result || !onStepControl(*m_shown, press)) {
                end();
                return;
            }
    const engine::GameObject* panel = screen.get();
    const bool up = g && g->isActiveAndEnabled() && panel && panel->activeInHierarchy() &&
                    CanvasGameNumbers::numberGame && !(g->dialogHelp && g->dialogHelp->activeSelf());
    if (!up) {
        m_shown.reset();
        show(false);
        return;
    }
    if (g->isGameOver) {
        end();
        return;
    }
    const Step step = shownStepOf(*CanvasGameNumbers::numberGame);
    if (step == Step::Result && m_resultSince < 0) {
        m_resultSince = engine::Time::unscaledTime();
        Onboarding::setGuideDone(); // the first line is done: leaving now keeps it done
    }
    if (step == Step::Result && engine::Time::unscaledTime() - m_resultSince >= kResultSeconds) {
        end();
        return;
    }
    if (engine::GameObject* at = target()) {
        placeAt(*at, step);
        m_shown = step;
    } else {
        show(false);
        m_shown.reset();
    }
}

bool FirstPuzzleGuide::onStepControl(Step step, engine::Vec2 screenPoint) const {
    const CanvasGameNumbers* g = game.get();
    for (const engine::Ref<engine::GameObject>& number : g->numeros)
        if (contains(number.get(), screenPoint))
            return true;
    if (step == Step::Number || !g->panelSigns)
        return false;
    return std::any_of(kSigns.begin(), kSigns.end(),
                       [&](const char* name) { return contains(g->panelSigns->findChild(name), screenPoint); });
}

void FirstPuzzleGuide::placeAt(const engine::GameObject& at, Step step) {
    const bool atLine = step == Step::Result;
    show(true, atLine);
    engine::GameObject* arrow = atLine ? pointerLeft.get() : pointer.get();
    engine::GameObject* box = bubble.get();
    if (!arrow || !box)
        return;
    // Where the tiles stand beside the lines rather than under them (the wide layout), the
    // lines have a column of their own: the caption keeps to it, narrowed to its width,
    // instead of going above the tiles, which there is the window's top edge.
    const CanvasGameNumbers* g = game.get();
    const engine::GameObject* first = g ? g->numeros[0].get() : nullptr;
    const engine::GameObject* lines = linesPanel();
    const engine::Rect column = lines ? lines->worldRect() : engine::Rect{};
    bool beside = false;
    if (lines && first) {
        const engine::Rect tile = first->worldRect();
        beside = tile.x >= column.x + column.w || tile.x + tile.w <= column.x;
    }
    box->localScale = {1, 1, 1};
    if (const float wide = box->worldRect().w; beside && wide > column.w) {
        const float narrow = column.w / wide;
        box->localScale = {narrow, narrow, 1};
    }
    const engine::Rect r = at.worldRect();
    // There the upper tiles stand just under the top row: a pointer above one of them
    // shrinks (to half at the most) rather than cover the coin counter beside the back button.
    arrow->localScale = {1, 1, 1};
    if (const engine::GameObject* back = g && g->canvasGame ? g->canvasGame->findChild("ButtonBack") : nullptr;
        beside && !atLine && back) {
        const float room = back->worldRect().y - (r.y + r.h);
        if (const float tall = arrow->worldRect().h; room < tall) {
            const float shrink = std::max(0.5f, room / tall);
            arrow->localScale = {shrink, shrink, 1};
        }
    }
    const engine::Rect a = arrow->worldRect();
    const engine::Rect b = box->worldRect();
    float bubbleX = 0;
    float bubbleY = 0;
    if (atLine) {
        // Right of the number, which the row writes from its left edge.
        const auto* label = at.getComponent<engine::ui::Text>();
        const float textWidth =
            label ? static_cast<float>(label->text.size()) * ui::FitText::kAdvance * label->fontSize : 0;
        arrow->setPosition({r.x + textWidth + a.w * 0.55f, r.y + r.h / 2, 0});
        bubbleX = r.center().x;
        bubbleY = r.y - kBubbleGap / 2 - b.h / 2;
    } else {
        const float x = r.x + r.w / 2;
        const float top = r.y + r.h;
        arrow->setPosition({x, top + a.h * 0.45f, 0});
        // Over the lines, above the upper row of tiles, whichever tile or sign is pointed at;
        // beside the tiles, the toasts' rule below alone places it in the lines' column.
        const float tilesTop = first ? first->worldRect().y + first->worldRect().h : top;
        bubbleX = x;
        bubbleY = beside ? column.y : std::max(top, tilesTop) + a.h * 0.95f + kBubbleGap + b.h / 2;
    }
    // Above where the screen's toasts show, so a refusal's reason never hides it.
    if (const engine::GameObject* slot = toastSlot())
        bubbleY = std::max(bubbleY, slot->worldRect().y + slot->worldRect().h + (atLine ? 0 : kBubbleGap) + b.h / 2);
    // Across the middle of the canvas (or of the lines' column), whichever side the pointer is on.
    if (beside)
        bubbleX = column.center().x;
    else if (const engine::GameObject* canvas = box->parent())
        bubbleX = canvas->worldRect().center().x;
    box->setPosition({bubbleX, bubbleY, 0});
    if (engine::ui::Text* t = caption.get()) {
        std::string text = applib::Idioma::getText(captionOf(step));
        if (t->text != text)
            t->setText(std::move(text));
    }
}

void FirstPuzzleGuide::show(bool shown, bool left) {
    const auto set = [](engine::GameObject* o, bool on) {
        if (o && o->activeSelf() != on)
            o->setActive(on);
    };
    set(pointer.get(), shown && !left);
    set(pointerLeft.get(), shown && left);
    set(bubble.get(), shown);
}

void FirstPuzzleGuide::end() {
    m_ended = true;
    Onboarding::setGuideDone();
    show(false);
}

} // namespace screens
