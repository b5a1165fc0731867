#include "engine/Automation.h"

#include "core/CharConv.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WindowFocus.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/KeyFocus.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace engine {
namespace {

// How a command's arguments are written: some words, then maybe the rest of the line.
struct Shape {
    // All of these are required, and each may be quoted.
    int words;
    // When set, the remainder becomes one further argument, even if it is empty.
    bool rest;
};

const std::map<std::string, Shape, std::less<>>& shapes() {
    static const std::map<std::string, Shape, std::less<>> s{
        {"wait", {1, false}},
        {"frames", {1, false}},
        {"tap", {1, false}},
        {"press", {1, false}},
        {"release", {0, false}},
        {"key", {1, false}},
        {"type", {0, true}},
        {"expect-text", {1, true}},
        {"await-text", {2, true}},
        {"expect-active", {1, false}},
        {"expect-inactive", {1, false}},
        {"expect-focus", {1, false}},
        {"expect-controls-clear", {0, false}},
        {"expect-scene", {1, false}},
        {"pref-int", {2, false}},
        {"pref-float", {2, false}},
        {"pref-string", {1, true}},
        {"now", {1, false}},
        {"screenshot", {1, false}},
        {"dump", {1, false}},
        {"expect-sprite", {2, false}},
        {"window", {1, false}},
        {"expect-fullscreen", {1, false}},
        {"expect-text-height", {1, false}},
    };
    return s;
}

// checkArguments refuses any other name, which is why runStepFrame can use its lookup result
// without testing it.
const std::map<std::string, WindowFocus::Change, std::less<>>& windowChanges() {
    static const std::map<std::string, WindowFocus::Change, std::less<>> w{
        {"focus-lost", WindowFocus::Change::FocusLost},
        {"focus-gained", WindowFocus::Change::FocusGained},
        {"minimised", WindowFocus::Change::Minimised},
        {"restored", WindowFocus::Change::Restored},
    };
    return w;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// Cuts an unquoted "#" that opens the line or follows a blank, and a trailing '\r'.
std::string_view stripComment(std::string_view line) {
    // parse cuts lines at '\n' only, so a file with CR LF endings leaves the '\r' here.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Skips the escaped character as well, so \" does not toggle the quoting and \# does not
        // start a comment.
        if (c == '\\') {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == '#' && !quoted && (i == 0 || blank(line[i - 1]))) {
            // In "tap A#1 # note" the first '#' stays, because no blank precedes it, and the text
            // is cut at the second.
            return line.substr(0, i);
        }
    }
    return line;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (const char n = s[++i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case '"':
        case '#':
        case '\\': out += n; break;
        // An unknown escape keeps its backslash, so "\d" stays as written.
        default: out += '\\'; out += n;
        }
    }
    return out;
}

void skipBlanks(std::string_view s, std::size_t& at) {
    while (at < s.size() && blank(s[at]))
        ++at;
}

// A bare word or a "quoted word"; empty when the line has no more words.
std::optional<std::string> nextWord(std::string_view s, std::size_t& at, std::string* error) {
    // Advances at past the word it returns. An empty result means the end of the line while *error
    // is untouched, or an open quote once *error is set, so callers must look at both.
    skipBlanks(s, at);
    if (at >= s.size())
        return std::nullopt;
    if (s[at] == '"') {
        const std::size_t begin = ++at;
        // A backslash takes the next character with it, so an escaped quote does not close the
        // word. The step of two can land one past the end, hence the >= below.
        while (at < s.size() && s[at] != '"')
            at += s[at] == '\\' ? 2 : 1;
        if (at >= s.size()) {
            *error = "a quote is not closed";
            return std::nullopt;
        }
        // The increment moves at past the closing quote after the length is taken: for "a b" in
        // quotes at the line's start, begin is 1, the closing quote is at 4, the length is 3 and
        // at becomes 5.
        return unescape(s.substr(begin, at++ - begin));
    }
    const std::size_t begin = at;
    while (at < s.size() && !blank(s[at]))
        ++at;
    return unescape(s.substr(begin, at - begin));
}

std::string restOfLine(std::string_view s, std::size_t at) {
    skipBlanks(s, at);
    std::string_view rest = s.substr(std::min(at, s.size()));
    while (!rest.empty() && blank(rest.back()))
        rest.remove_suffix(1);
    // One outer pair of quotes is dropped after trimming, so quoting is the way to keep blanks at
    // either end. Quotes inside the text stay as they are.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
        rest = rest.substr(1, rest.size() - 2);
    return unescape(rest);
}

template <typename T>
bool parseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = core::fromChars(text.data(), end, out);
    // The whole text must be used up, so "12s" is no number.
    return ec == std::errc() && p == end;
}

// What the argument check of a step says; empty when the step is well formed.
std::string checkArguments(const ScriptStep& step) {
    const std::string& c = step.command;
    const std::string a = step.args.empty() ? "" : step.args[0];
    if (c == "wait") {
        double s = 0;
        if (!parseNumber(a, s) || !std::isfinite(s) || s < 0)
            return "wait needs a number of seconds, 0 or more";
    } else if (c == "frames") {
        int n = 0;
        if (!parseNumber(a, n) || n < 0)
            return "frames needs a whole number, 0 or more";
    } else if (c == "await-text") {
        double s = 0;
        if (!parseNumber(a, s) || !std::isfinite(s) || s <= 0 || s > 3600)
            return "await-text needs a number of seconds above 0, at most 3600";
    } else if (c == "key") {
        if (!Input::parseKey(a))
            return "unknown key \"" + a +
                   "\" (escape, backspace, delete, return, left, right, home, end, f11, 0-9, a-z, plus, minus, "
                   "asterisk, slash; alt+ or ctrl+ before one)";
    } else if (c == "window") {
        if (!windowChanges().contains(a))
            return "unknown window change \"" + a + "\" (focus-lost, focus-gained, minimised, restored)";
    } else if (c == "expect-fullscreen") {
        if (a != "on" && a != "off")
            return "expect-fullscreen needs on or off";
    } else if (c == "expect-text-height") {
        double px = 0;
        if (!parseNumber(a, px) || !std::isfinite(px) || px <= 0)
            return "expect-text-height needs a number of pixels above 0";
    } else if (c == "pref-int") {
        std::int32_t v = 0;
        if (!parseNumber(step.args[1], v))
            return "pref-int needs a 32-bit integer value";
    } else if (c == "pref-float") {
        float v = 0;
        if (!parseNumber(step.args[1], v))
            return "pref-float needs a number value";
    } else if (c == "now") {
        if (!Time::parseDateTime(a.c_str()))
            return "now needs a real date and time as YYYY-MM-DDTHH:MM:SS";
    }
    return {};
}

// Whether a step runs a frame; checks, prefs, now, dump and `frames 0` run none.
bool runsFrames(const ScriptStep& s) {
    const std::string& c = s.command;
    if (c == "frames") {
        int n = 0;
        parseNumber(s.args[0], n);
        return n > 0;
    }
    return c == "wait" || c == "await-text" || c == "tap" || c == "press" || c == "release" || c == "key" ||
           c == "type" || c == "window" || c == "screenshot";
}

bool isSetup(const ScriptStep& s) { return s.command.starts_with("pref-") || s.command == "now"; }

// Keeps a text on one line in dumps and failure messages: a newline becomes \n, and quotes and
// backslashes get a backslash.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// An object counts as within itself, since the walk starts at o. A null o gives false.
bool isWithin(const GameObject* o, const GameObject* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

// The text a test reads from an object: an input field's value, else its label, else the
// first active label below it.
std::optional<std::string> shownText(const GameObject* o) {
    if (auto* field = o->getComponent<ui::InputField>())
        return field->text();
    if (auto* t = o->getComponent<ui::Text>())
        return t->text;
    if (auto* t = o->getComponentInChildren<ui::Text>())
        return t->text;
    // Differs from an empty text: expect-text reports an object without any text separately from
    // one whose text is "".
    return std::nullopt;
}

// Writes one line for the object, with path, state and components separated by tabs, then its
// children depth first. Components and children being destroyed are left out.
void dumpObject(std::ostream& out, const GameObject* o) {
    out << o->path() << '\t' << (o->activeInHierarchy() ? "active" : "inactive") << '\t';
    bool first = true;
    for (const auto& c : o->components()) {
        if (c->isDestroying())
            continue;
        out << (first ? "" : ", ") << c->typeName();
        first = false;
        if (auto* t = dynamic_cast<const ui::Text*>(c.get()))
            out << ' ' << quoted(t->text);
        else if (auto* f = dynamic_cast<const ui::InputField*>(c.get()))
            out << ' ' << quoted(f->text());
        else if (auto* b = dynamic_cast<const ui::Button*>(c.get()); b && !b->interactable)
            out << " (not interactable)";
        if (!c->enabled())
            out << " (disabled)";
    }
    out << '\n';
    for (const GameObject* child : o->children())
        if (!child->isDestroying())
            dumpObject(out, child);
}

void makeParentFolder(const std::string& file) {
    const std::filesystem::path path(file);
    // The error is dropped on purpose of the call's form: with an error_code it does not throw,
    // and a missing folder shows when the caller writes its file.
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
}

} // namespace

std::optional<Automation> Automation::parse(std::string_view text, ScriptFailure* failure) {
    Automation a;
    int lineNo = 0;
    std::size_t pos = 0;
    // The last line has no '\n', so end becomes the size and pos moves one past it, which ends the
    // loop. With "a\nb" pos takes the values 0, 2 and 4.
    while (pos <= text.size()) {
        const std::size_t end = std::min(text.find('\n', pos), text.size());
        const std::string_view line = stripComment(text.substr(pos, end - pos));
        pos = end + 1;
        ++lineNo;
        std::size_t at = 0;
        std::string error;
        // Records the current line and gives up the whole script, so no partly parsed Automation
        // is returned. The caller may pass a null failure if it does not want the reason.
        auto fail = [&](std::string why) {
            if (failure)
                *failure = {lineNo, std::move(why)};
            return std::nullopt;
        };
        auto command = nextWord(line, at, &error);
        if (!command) {
            if (error.empty())
                continue; // blank or a comment
            return fail(error);
        }
        const auto shape = shapes().find(*command);
        if (shape == shapes().end())
            return fail("unknown step \"" + *command + "\"");
        ScriptStep step{lineNo, *command, {}};
        for (int i = 0; i < shape->second.words; ++i) {
            auto word = nextWord(line, at, &error);
            if (!word)
                return fail(error.empty() ? *command + " needs " + std::to_string(shape->second.words) + " argument(s)"
                                          : error);
            step.args.push_back(std::move(*word));
        }
        if (shape->second.rest) {
            step.args.push_back(restOfLine(line, at));
        } else {
            skipBlanks(line, at);
            // Leftover words are an error, so a path with blanks that was not quoted is caught
            // here and not cut short.
            if (at < line.size())
                return fail("unexpected \"" + std::string(line.substr(at)) + "\" after " + *command);
        }
        // Because values are checked before anything runs, startStep and runStepFrame ignore
        // parseNumber's result and dereference parsed keys and dates directly.
        if (std::string why = checkArguments(step); !why.empty())
            return fail(why);
        a.m_steps.push_back(std::move(step));
    }
    // Counts only the unbroken run at the head: for pref-int, now, tap, pref-int it is 2, and the
    // last pref is set when its turn comes.
    while (a.m_setupEnd < a.m_steps.size() && isSetup(a.m_steps[a.m_setupEnd]))
        ++a.m_setupEnd;
    return a;
}

std::optional<Automation> Automation::load(const std::string& file, ScriptFailure* failure) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (failure)
            *failure = {0, "cannot read the script " + file};
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), failure);
}

std::optional<ScriptFailure> Automation::runSetup() {
    if (m_setupDone)
        return std::nullopt;
    // Set before the steps run, so each setup step is performed at most once even if one fails.
    // Calling runSetup ahead of the first advance is therefore allowed.
    m_setupDone = true;
    for (std::size_t i = 0; i < m_setupEnd; ++i)
        if (auto f = startStep(m_steps[i]))
            return f;
    return std::nullopt;
}

// Failed is final: later calls of advance return it at once and run nothing.
Automation::Progress Automation::stop(ScriptFailure failure) {
    m_failure = std::move(failure);
    m_underway = false;
    return m_progress = Progress::Failed;
}

Automation::Progress Automation::advance(GameLoop& loop) {
    if (m_progress != Progress::Running)
        return m_progress;
    if (auto f = runSetup())
        return stop(std::move(*f));
    // Passes over the setup steps, which runSetup has dealt with. Once m_next is beyond them this
    // changes nothing.
    m_next = std::max(m_next, m_setupEnd);
    // Whether this call has run its frame. Steps without frames still run after it, so a check
    // sees the state that frame left. For tap, expect-text, wait: the first call runs the
    // pointer-down frame, the second runs the pointer-up frame and the check, and wait starts in
    // the third.
    bool framed = false;
    for (;;) {
        if (!m_underway) {
            if (m_next == m_steps.size())
                return m_progress = Progress::Finished;
            const ScriptStep& step = m_steps[m_next];
            // The next frame belongs to the next call, and so does the start of its step.
            if (framed && runsFrames(step))
                return Progress::Running;
            // Tested before each step, checks included, so a script with steps left after a quit
            // fails. A quit during the last step still finishes normally.
            if (Application::quitRequested())
                return stop({step.line, "the app quit before this step"});
            if (auto f = startStep(step))
                return stop(std::move(*f));
            assert(m_underway == runsFrames(step));
            // A step that is not underway did all its work in startStep, so the next one may
            // follow in the same call.
            if (!m_underway) {
                ++m_next;
                continue;
            }
        }
        if (framed)
            return Progress::Running;
        framed = true;
        if (auto f = runStepFrame(m_steps[m_next], loop))
            return stop(std::move(*f));
        // m_next stays on a step of several frames until runStepFrame clears m_underway.
        if (!m_underway)
            ++m_next;
    }
}

// Blocks until the script finishes or fails; the result is empty when every step passed.
std::optional<ScriptFailure> Automation::run(GameLoop& loop) {
    while (advance(loop) == Progress::Running) {
    }
    return m_failure;
}

void Automation::dump(std::ostream& out) {
    for (const GameObject* root : SceneManager::activeScene().rootObjects())
        if (!root->isDestroying())
            dumpObject(out, root);
}

namespace {

// A label's height on the screen: its font size times the canvas scale, after any
// shrinking to fit (FitText's, in fontSize; the renderer's, for a wrapped label whose widest
// word is wider than its rect, in drawnShare).
float drawnPx(const ui::Text& t) {
    return t.fontSize * ui::Canvas::scale() * t.gameObject()->lossyScale().y * t.drawnShare;
}

// Like labels: each label's object, of one name, is the child of one of several like
// controls, siblings of one size (a row of buttons, the entries of a list), or of like
// controls of one name in like rows (the same button in each row of a card). A translation
// too long for its control shrinks its label below the others, which reads as a fault even
// where it stays above the least height: a label drawn below kNeighbourShare of the
// largest like label fails, and so does a label of words that was shrunk to fit and is
// drawn below kShrunkShare of it. Labels of digits alone are left to the first rule, as
// their width is their value's, not their language's.
constexpr float kNeighbourShare = 0.6f;
constexpr float kShrunkShare = 0.9f;

// What is left of the label's laid-out size once fitted to its rect, by a fitting
// component and by the renderer.
float shrinkShare(const ui::Text& t) { return (t.laidOutSize > 0 ? t.fontSize / t.laidOutSize : 1.f) * t.drawnShare; }

bool hasWords(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalpha(u);
    });
}

std::optional<std::string> labelShrunkBelowItsNeighbours() {
    struct Label {
        const GameObject* object;
        float px;
        bool shrunkWords; // words, shrunk to fit by more than kShrunkShare leaves
    };
    // Siblings: the row, the control's size, the label's name. Like rows: the rows' parent,
    // the row's size, the control's name and size, the label's name.
    using SiblingKey = std::tuple<const GameObject*, float, float, std::string>;
    using CousinKey = std::tuple<const GameObject*, float, float, std::string, float, float, std::string>;
    std::map<SiblingKey, std::vector<Label>> rows;
    std::map<CousinKey, std::vector<Label>> likeRows;
    for (GameObject* o : ui::EventSystem::drawOrder())
        for (const auto& comp : o->components()) {
            const auto* t = dynamic_cast<const ui::Text*>(comp.get());
            if (!t || !t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0)
                continue;
            const GameObject* control = o->parent();
            const GameObject* row = control ? control->parent() : nullptr;
            if (!row)
                continue;
            const Vec2 size = control->rectSize();
            const Label label{o, drawnPx(*t), shrinkShare(*t) < kShrunkShare && hasWords(t->text)};
            rows[{row, size.x, size.y, o->name}].push_back(label);
            if (const GameObject* rowsParent = row->parent()) {
                const Vec2 rowSize = row->rectSize();
                likeRows[{rowsParent, rowSize.x, rowSize.y, control->name, size.x, size.y, o->name}].push_back(label);
            }
        }
    auto shrunk = [](const std::vector<Label>& labels) -> std::optional<std::string> {
        std::set<const GameObject*> controls;
        float largest = 0;
        for (const Label& l : labels) {
            controls.insert(l.object->parent());
            largest = std::max(largest, l.px);
        }
        if (controls.size() < 2)
            return std::nullopt;
        for (const Label& l : labels)
            if (l.px < kNeighbourShare * largest || (l.shrunkWords && l.px < kShrunkShare * largest)) {
                std::ostringstream out;
                out << l.object->path() << " is " << std::fixed << std::setprecision(1) << l.px
                    << " px high, its neighbours up to " << largest << " px";
                return out.str();
            }
        return std::nullopt;
    };
    for (const auto& [key, labels] : rows)
        if (auto found = shrunk(labels))
            return found;
    for (const auto& [key, labels] : likeRows)
        if (auto found = shrunk(labels))
            return found;
    return std::nullopt;
}

bool within(const GameObject* inner, const GameObject* outer) {
    for (const GameObject* o = inner; o; o = o->parent())
        if (o == outer)
            return true;
    return false;
}

const GameObject* rootOf(const GameObject* o) {
    while (o->parent())
        o = o->parent();
    return o;
}

bool encloses(const Rect& outer, const Rect& inner) {
    return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
           outer.y + outer.h >= inner.y + inner.h;
}

// A control a tap can press in part only, another control of the same canvas lying over
// the rest: points spread over it reach it at some and that other control at others. A
// control wholly covered (by a dialog's shade) cannot be tapped and is no fault; neither
// is a control lying wholly inside the one it covers (a button on a backdrop that is a
// button too), one inside another in the hierarchy, nor another canvas over it (a layer of
// its own: a dialog, the drop-down).
std::optional<std::string> controlUnderAnother() {
    ui::EventSystem::refreshLayout();
    constexpr int kSteps = 5; // points per side, from 5 % to 95 % of it
    const auto onScreen = [](Vec2 p) {
        return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) &&
               p.y < static_cast<float>(Screen::height());
    };
    for (GameObject* o : ui::EventSystem::drawOrder()) {
        if (!ui::KeyFocus::isControl(o))
            continue;
        const Rect r = ui::Canvas::worldToScreen(o->worldRect());
        bool reached = false;
        const GameObject* over = nullptr;
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; j < kSteps; ++j) {
                const float fx = 0.05f + 0.9f * static_cast<float>(i) / (kSteps - 1);
                const float fy = 0.05f + 0.9f * static_cast<float>(j) / (kSteps - 1);
                const Vec2 p{r.x + fx * r.w, r.y + fy * r.h};
                if (!onScreen(p))
                    continue;
                GameObject* top = ui::EventSystem::pointerTarget(ui::EventSystem::raycast(p));
                if (top && within(top, o)) {
                    reached = true;
                } else if (!over && top && ui::KeyFocus::isControl(top) && rootOf(top) == rootOf(o) &&
                           !within(o, top) && !encloses(r, ui::Canvas::worldToScreen(top->worldRect()))) {
                    over = top;
                }
            }
        if (reached && over)
            return o->path() + " is partly under " + over->path();
    }
    return std::nullopt;
}

} // namespace

std::optional<ScriptFailure> Automation::startStep(const ScriptStep& step) {
    const std::string& c = step.command;
    const auto& args = step.args;
    auto fail = [&](const std::string& why) { return ScriptFailure{step.line, c + " " + args[0] + ": " + why}; };

    // The object a pointer step or a check is about, which must be active.
    std::string why;
    auto activeObject = [&](const std::string& path) -> GameObject* {
        GameObject* o = SceneManager::activeScene().findPath(path);
        if (!o || o->isDestroying())
            why = "not found";
        else if (!o->activeInHierarchy())
            why = "inactive";
        else
            return o;
        return nullptr;
    };
    // Where a pointer step lands: the centre of the object's rect, which the real hit
    // testing must give to the object (or to a parent catching for it).
    auto pointAt = [&](const std::string& path) -> std::optional<Vec2> {
        GameObject* o = activeObject(path);
        if (!o)
            return std::nullopt;
        ui::EventSystem::refreshLayout();
        const Vec2 p = ui::EventSystem::screenPosition(o);
        if (p.x < 0 || p.y < 0 || p.x >= Screen::width() || p.y >= Screen::height()) {
            why = "outside the screen";
            return std::nullopt;
        }
        GameObject* hit = ui::EventSystem::raycast(p);
        if (!hit) {
            why = "nothing catches the pointer at its centre";
            return std::nullopt;
        }
        if (!isWithin(hit, o) && !isWithin(o, hit)) {
            why = "covered by " + hit->path();
            return std::nullopt;
        }
        return p;
    };

    if (c == "pref-int") {
        std::int32_t v = 0;
        parseNumber(args[1], v);
        Prefs::setInt(args[0], v);
    } else if (c == "pref-float") {
        float v = 0;
        parseNumber(args[1], v);
        Prefs::setFloat(args[0], v);
    } else if (c == "pref-string") {
        Prefs::setString(args[0], args[1]);
    } else if (c == "now") {
        Time::setNow(*Time::parseDateTime(args[0].c_str()));
    } else if (c == "wait") {
        double s = 0;
        parseNumber(args[0], s);
        m_waitUntilMicros = Time::unscaledTimeMicros() + std::llround(s * 1e6);
        m_underway = true;
    } else if (c == "await-text") {
        double s = 0;
        parseNumber(args[0], s);
        m_awaitUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(std::llround(s * 1e6));
        m_underway = true;
    } else if (c == "tap" || c == "press") {
        const auto p = pointAt(args[0]);
        if (!p)
            return fail(why);
        m_pointerAt = *p;
        m_underway = true;
    } else if (c == "release") {
        if (!m_pressedAt)
            return ScriptFailure{step.line, "release without a press"};
        m_pointerAt = *m_pressedAt;
        m_underway = true;
    } else if (runsFrames(step)) {
        m_underway = true;
    } else if (c == "expect-fullscreen") {
        if (Screen::fullScreen() != (args[0] == "on"))
            return fail(Screen::fullScreen() ? "full screen" : "not full screen");
    } else if (c == "expect-text") {
        GameObject* o = activeObject(args[0]);
        if (!o)
            return fail(why);
        const auto shown = shownText(o);
        if (!shown)
            return fail("has no text");
        if (*shown != args[1])
            return fail("text differs: expected " + quoted(args[1]) + ", found " + quoted(*shown));
    } else if (c == "expect-sprite") {
        GameObject* o = activeObject(args[0]);
        if (!o)
            return fail(why);
        const auto* image = o->getComponent<ui::Image>();
        if (!image)
            return fail("has no image");
        const std::string shown = image->sprite ? image->sprite->name() : "none";
        if (shown != args[1])
            return fail("picture differs: expected " + quoted(args[1]) + ", found " + quoted(shown));
    } else if (c == "expect-active") {
        if (!activeObject(args[0]))
            return fail(why);
    } else if (c == "expect-inactive") {
        GameObject* o = SceneManager::activeScene().findPath(args[0]);
        if (!o || o->isDestroying())
            return fail("not found");
        if (o->activeInHierarchy())
            return fail("active");
    } else if (c == "expect-focus") {
        const GameObject* f = ui::KeyFocus::focused();
        const std::string at = f ? f->path() : "none";
        if (at != args[0])
            return fail("the focus is on " + at);
    } else if (c == "expect-controls-clear") {
        if (const std::optional<std::string> under = controlUnderAnother())
            return ScriptFailure{step.line, c + ": " + *under};
    } else if (c == "expect-scene") {
        const std::string& loaded = SceneManager::activeScene().name();
        if (loaded != args[0])
            return fail("the loaded scene is " + loaded);
    } else if (c == "expect-text-height") {
        double least = 0;
        parseNumber(args[0], least);
        ui::EventSystem::refreshLayout();
        const ui::Text* smallest = nullptr;
        float smallestPx = 0;
        for (GameObject* o : ui::EventSystem::drawOrder())
            for (const auto& comp : o->components()) {
                const auto* t = dynamic_cast<const ui::Text*>(comp.get());
                if (!t || !t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0)
                    continue;
                const float px = drawnPx(*t);
                if (!smallest || px < smallestPx) {
                    smallest = t;
                    smallestPx = px;
                }
            }
        if (smallest && smallestPx < least) {
            std::ostringstream smallText;
            smallText << smallest->gameObject()->path() << " is " << std::fixed << std::setprecision(1) << smallestPx
                      << " px high";
            return fail(smallText.str());
        }
        if (const std::optional<std::string> shrunk = labelShrunkBelowItsNeighbours())
            return fail(*shrunk);
    } else if (c == "dump") {
        if (args[0] == "-") {
            dump(std::cout);
        } else {
            makeParentFolder(args[0]);
            std::ofstream out(args[0], std::ios::binary | std::ios::trunc);
            dump(out);
            if (!out)
                return fail("cannot write the file");
        }
    }
    return std::nullopt;
}

std::optional<ScriptFailure> Automation::runStepFrame(const ScriptStep& step, GameLoop& loop) {
    const std::string& c = step.command;
    const auto& args = step.args;
    auto fail = [&](const std::string& why) { return ScriptFailure{step.line, c + " " + args[0] + ": " + why}; };
    const int index = m_stepFrames++;
    bool last = true;
    if (c == "tap" || c == "press") {
        if (index == 0)
            Input::pushPointerDown(m_pointerAt);
        else
            Input::pushPointerUp(m_pointerAt);
        loop.frame();
        if (c == "press")
            m_pressedAt = m_pointerAt;
        else
            last = index == 1;
    } else if (c == "release") {
        Input::pushPointerUp(m_pointerAt);
        m_pressedAt.reset();
        loop.frame();
    } else if (c == "key") {
        const KeyPress press = *Input::parseKey(args[0]);
        Input::pushKey(press.key, press.modifiers);
        loop.frame();
    } else if (c == "type") {
        Input::pushText(args[0]);
        loop.frame();
    } else if (c == "window") {
        WindowFocus::report(windowChanges().find(args[0])->second);
        loop.frame();
    } else if (c == "frames") {
        int n = 0;
        parseNumber(args[0], n);
        loop.frame();
        // A quit ends the step early; the next step then fails on it.
        last = m_stepFrames >= n || Application::quitRequested();
    } else if (c == "wait") {
        loop.frame();
        last = Time::unscaledTimeMicros() >= m_waitUntilMicros || Application::quitRequested();
    } else if (c == "await-text") {
        [[maybe_unused]] const auto frameStart = std::chrono::steady_clock::now();
        loop.frame();
        const GameObject* o = SceneManager::activeScene().findPath(args[1]);
        const auto shown =
            o && !o->isDestroying() && o->activeInHierarchy() ? shownText(o) : std::optional<std::string>();
        last = (shown && *shown == args[2]) || Application::quitRequested();
        if (!last && std::chrono::steady_clock::now() >= m_awaitUntil)
            return ScriptFailure{step.line, c + " " + args[1] + ": not shown within " + args[0] + " s: expected " +
                                                quoted(args[2]) + ", found " +
                                                (shown ? quoted(*shown) : std::string("no text"))};
#ifndef __EMSCRIPTEN__
        // Answers from a real service come in real time: a virtual clock's frames, which
        // take no time, must not run the game's own clocks far ahead of them meanwhile.
        if (!last)
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
#endif
    } else if (c == "screenshot") {
        // Without a renderer the step is its frame alone, so a script gives the same result
        // on every backend.
        if (const auto img = loop.frameAndCapture()) {
            makeParentFolder(args[0]);
            if (!Image::savePng(*img, args[0]))
                return fail("cannot write the file");
        }
    }
    if (last) {
        m_underway = false;
        m_stepFrames = 0;
    }
    return std::nullopt;
}

} // namespace engine
