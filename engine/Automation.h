#pragma once

#include "engine/GameLoop.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One step of an automation script: its line, its command and its arguments as written
// (quotes removed, escapes resolved).
struct ScriptStep {
    int line = 0;
    std::string command;
    std::vector<std::string> args;
};

struct ScriptFailure {
    int line = 0; // 0: the script as a whole (it could not be read)
    std::string message;
};

// The automation driver: runs a script of steps against the loaded scene through the real
// input path. One step per line; `#` at the start of a line or after a blank starts a
// comment. A PATH starts at a root object of the loaded scene ("Canvas/Panel/Number0");
// a word with blanks is written in double quotes. TEXT is the rest of the line; quote it
// to keep blanks at its ends. Inside quotes and TEXT, \n, \t, \", \# and \\ are escapes.
//
//   wait SECONDS          frames for this much unscaled time (at least one frame)
//   frames N              N frames
//   tap PATH              press and release at the centre of PATH's rect, a frame each
//   press PATH            press there and run a frame; `release` lets go at that point
//   release
//   key NAME              escape (the back key), backspace, delete, return, left, right,
//                         home, end; then a frame
//   type TEXT             text input to the focused field, then a frame
//   expect-text PATH TEXT the value of PATH's input field, else its label, else the first
//                         active label below it
//   expect-sprite PATH NAME  PATH's image shows the picture NAME ("none": no picture)
//   expect-active PATH    active in the hierarchy
//   expect-inactive PATH  exists and is not active in the hierarchy
//   expect-scene NAME
//   pref-int KEY VALUE    sets a preference (pref-float, pref-string likewise)
//   now YYYY-MM-DDTHH:MM:SS   sets the wall clock, which then runs on with game time
//   screenshot FILE       runs a frame and writes its picture as PNG
//   dump FILE             writes the scene's object tree ("-" is standard output)
//
// Pref and now steps before the first other step form the set-up, which runs before the
// first scene is loaded, so the scene starts from them. With a virtual clock (offscreen,
// none) a script gives the same result on every run.
//
// A tap, press or expect-text is refused with the reason when PATH is not found, is
// inactive, lies outside the screen or under another raycast target, or the text differs.
class Automation final {
public:
    // Parses the whole script first: an unknown command or a bad argument fails before any
    // step runs.
    static std::optional<Automation> parse(std::string_view text, ScriptFailure* failure);
    static std::optional<Automation> load(const std::string& file, ScriptFailure* failure);

    // The set-up steps (pref-*, now at the top); they need no loop.
    std::optional<ScriptFailure> runSetup();
    // The remaining steps; stops at the first that fails.
    std::optional<ScriptFailure> run(GameLoop& loop);

    [[nodiscard]] const std::vector<ScriptStep>& steps() const { return m_steps; }

    // The loaded scene's tree, one object per line, depth first:
    //   path <tab> active|inactive <tab> components, Text and InputField with their text
    static void dump(std::ostream& out);

private:
    std::optional<ScriptFailure> runStep(const ScriptStep& step, GameLoop* loop);
    std::vector<ScriptStep> m_steps;
    std::size_t m_setupEnd = 0;
    bool m_setupDone = false;
    std::optional<Vec2> m_pressedAt;
};

} // namespace engine
