#pragma once

#include "engine/GameLoop.h"

#include <chrono>
#include <cstdint>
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
// input path, one step per line. The syntax, the steps and the reasons a step fails are
// listed once, in docs/engine.md ("Automation scripts").
//
// Pref and now steps before the first other step form the set-up, which runs before the
// first scene is loaded, so the scene starts from them. With a virtual clock (offscreen,
// none) a script gives the same result on every run.
//
// A script runs a frame at a time: each advance() runs one frame of it, so a caller that
// may not block (the browser's frame callback) drives it from outside, and run() only
// loops over advance(). The steps that need no frame run right after the frame before
// them, as in one blocking pass; a step's own checks (where a tap lands) run as it starts,
// in the call that runs its first frame.
class Automation final {
public:
    // Parses the whole script first: an unknown command or a bad argument fails before any
    // step runs.
    static std::optional<Automation> parse(std::string_view text, ScriptFailure* failure);
    static std::optional<Automation> load(const std::string& file, ScriptFailure* failure);

    enum class Progress { Running, Finished, Failed };

    // The set-up steps (pref-*, now at the top); they need no loop.
    std::optional<ScriptFailure> runSetup();
    // Runs the set-up if it has not run, then the script up to and including its next
    // frame, and the steps after that frame that need none. Running: one frame ran and
    // steps remain. Finished, Failed: the script is over, in this call (which ran one frame
    // or none) or before; later calls run nothing. A quit request fails the next step.
    Progress advance(GameLoop& loop);
    // Advances to the end; stops at the first step that fails.
    std::optional<ScriptFailure> run(GameLoop& loop);
    // Why the script failed; empty while it runs or once it has finished well.
    [[nodiscard]] std::optional<ScriptFailure> failure() const { return m_failure; }

    [[nodiscard]] const std::vector<ScriptStep>& steps() const { return m_steps; }

    // The loaded scene's tree, one object per line, depth first:
    //   path <tab> active|inactive <tab> components, Text and InputField with their text
    static void dump(std::ostream& out);

private:
    // Runs a step that needs no frame whole; for one that does, makes the checks of its
    // start and leaves it under way.
    std::optional<ScriptFailure> startStep(const ScriptStep& step);
    // Runs the next frame of the step under way, which may end it.
    std::optional<ScriptFailure> runStepFrame(const ScriptStep& step, GameLoop& loop);
    Progress stop(ScriptFailure failure);

    std::vector<ScriptStep> m_steps;
    std::size_t m_setupEnd = 0;
    bool m_setupDone = false;
    std::size_t m_next = 0; // the step under way, else the next to start
    Progress m_progress = Progress::Running;
    std::optional<ScriptFailure> m_failure;
    std::optional<Vec2> m_pressedAt;

    // The step under way: the frames it has run, where its pointer goes, and for a wait
    // the unscaled time (microseconds) it lasts until; `frames N` ends at N frames.
    bool m_underway = false;
    int m_stepFrames = 0;
    Vec2 m_pointerAt;
    std::int64_t m_waitUntilMicros = 0;
    std::chrono::steady_clock::time_point m_awaitUntil; // await-text's deadline, in real time
};

} // namespace engine
