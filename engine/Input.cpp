#include "engine/Input.h"

#include "engine/ui/EventSystem.h"

#include <array>
#include <variant>
#include <vector>

namespace engine {
namespace {

enum class PointerAction { Move, Down, Up };
struct PointerInput {
    PointerAction action;
    Vec2 screen;
};
struct KeyInput {
    Key key;
};
struct TextInput {
    std::string utf8;
};
using Event = std::variant<PointerInput, KeyInput, TextInput>;

struct State {
    std::vector<Event> queue;
    std::array<bool, 8> keyDown{};
    Vec2 pointer;
    bool held = false;
};

State& state() {
    static State s;
    return s;
}

} // namespace

void Input::pushPointerMove(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Move, screen}); }
void Input::pushPointerDown(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Down, screen}); }
void Input::pushPointerUp(Vec2 screen) { state().queue.emplace_back(PointerInput{PointerAction::Up, screen}); }
void Input::pushKey(Key key) { state().queue.emplace_back(KeyInput{key}); }
void Input::pushText(std::string utf8) { state().queue.emplace_back(TextInput{std::move(utf8)}); }

bool Input::getKeyDown(Key key) { return state().keyDown[static_cast<std::size_t>(key)]; }
Vec2 Input::pointerPosition() { return state().pointer; }
bool Input::pointerHeld() { return state().held; }

void Input::processEvents() {
    State& s = state();
    s.keyDown.fill(false);
    if (s.queue.empty())
        return;
    std::vector<Event> batch;
    batch.swap(s.queue);
    ui::EventSystem::refreshLayout();
    for (const Event& e : batch) {
        if (const auto* p = std::get_if<PointerInput>(&e)) {
            s.pointer = p->screen;
            switch (p->action) {
            case PointerAction::Move: ui::EventSystem::pointerMove(p->screen); break;
            case PointerAction::Down:
                s.held = true;
                ui::EventSystem::pointerDown(p->screen);
                break;
            case PointerAction::Up:
                s.held = false;
                ui::EventSystem::pointerUp(p->screen);
                break;
            }
        } else if (const auto* k = std::get_if<KeyInput>(&e)) {
            s.keyDown[static_cast<std::size_t>(k->key)] = true;
            ui::EventSystem::key(k->key);
        } else if (const auto* t = std::get_if<TextInput>(&e)) {
            ui::EventSystem::text(t->utf8);
        }
    }
}

void Input::clear() { state() = State{}; }

} // namespace engine
