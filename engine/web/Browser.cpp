#include "engine/web/Browser.h"

#include "engine/MainThreadQueue.h"

#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine::browser {
namespace {

// Small bridges only: the rules stay on the C++ side. Module.targetsix is the page's
// script (web/page.js). EM_JS bodies are JavaScript, so clang-format is kept off them (it
// would split "!==").
// clang-format off
EM_JS(int, ts_open_in_new_tab, (const char* url), {
    // With noopener the browser answers null whether or not it opened the tab, so only a
    // throw (a sandboxed page) is a refusal.
    try {
        window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
        return 1;
    } catch (e) {
        console.log("targetsix: open: " + e);
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(int, ts_share, (const char* text), {
    if (!navigator.share)
        return 0;
    navigator.share({text : UTF8ToString(text)}).catch(function(e) { console.log("targetsix: share: " + e); });
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, ts_write_clipboard, (const char* text), {
    const t = UTF8ToString(text);
    if (navigator.clipboard && navigator.clipboard.writeText)
        navigator.clipboard.writeText(t).catch(function(e) { console.log("targetsix: clipboard: " + e); });
});
// clang-format on

// clang-format off
EM_JS(int, ts_speak, (int id, const char* text, const char* locale), {
    if (!window.speechSynthesis || !window.SpeechSynthesisUtterance)
        return 0;
    const u = new SpeechSynthesisUtterance(UTF8ToString(text));
    u.lang = UTF8ToString(locale);
    const voices = speechSynthesis.getVoices();
    const exact = voices.find(function(v) { return v.lang === u.lang; });
    const language = u.lang.split("-")[0];
    const near = exact || voices.find(function(v) { return v.lang.split("-")[0] === language; });
    if (near)
        u.voice = near;
    let ended = false;
    const end = function(cut) {
        if (ended)
            return;
        ended = true;
        Module._ts_speech_done(id, cut ? 1 : 0);
    };
    u.onend = function() { end(false); };
    u.onerror = function(e) { end(e.error !== undefined); };
    speechSynthesis.speak(u);
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, ts_stop_speaking, (), {
    if (window.speechSynthesis)
        speechSynthesis.cancel();
});
// clang-format on

// clang-format off
// The request's generation: the sync that reports it, or a later one, holds this request.
EM_JS(int, ts_persist, (), {
    if (!Module.targetsix || !Module.targetsix.persist)
        return 0;
    Module.targetsix.persist();
    return Module.targetsix.requested;
});
// clang-format on

std::map<int, std::function<void(bool)>>& speeches() {
    static std::map<int, std::function<void(bool)>> s;
    return s;
}

// Waiting for a generation to be durable, in the order asked.
std::vector<std::pair<int, std::function<void()>>>& awaitingDurable() {
    static std::vector<std::pair<int, std::function<void()>>> w;
    return w;
}

} // namespace

bool openInNewTab(std::string_view url) { return ts_open_in_new_tab(std::string(url).c_str()) != 0; }

bool share(std::string_view text) { return ts_share(std::string(text).c_str()) != 0; }

void writeClipboard(std::string_view text) { ts_write_clipboard(std::string(text).c_str()); }

bool speak(std::string_view text, std::string_view locale, std::function<void(bool)> done) {
    static int lastId = 0;
    const int id = ++lastId;
    speeches()[id] = std::move(done);
    if (ts_speak(id, std::string(text).c_str(), std::string(locale).c_str()) != 0)
        return true;
    speeches().erase(id);
    return false;
}

void stopSpeaking() { ts_stop_speaking(); }

void persistDataFolder(std::function<void()> lasting) {
    const int generation = ts_persist();
    if (lasting)
        awaitingDurable().emplace_back(generation, std::move(lasting));
}

} // namespace engine::browser

extern "C" EMSCRIPTEN_KEEPALIVE void ts_speech_done(int id, int cutOff) {
    auto& all = engine::browser::speeches();
    const auto it = all.find(id);
    if (it == all.end())
        return;
    auto done = std::move(it->second);
    all.erase(it);
    if (done)
        done(cutOff != 0);
}

// The page's report of a sync that ended on disk: every request up to generation is held.
// Run from the next frame's queue, as any other answer from outside the frame.
extern "C" EMSCRIPTEN_KEEPALIVE void ts_data_durable(int generation) {
    auto& waiting = engine::browser::awaitingDurable();
    const auto held = std::stable_partition(waiting.begin(), waiting.end(),
                                            [generation](const auto& w) { return w.first <= generation; });
    for (auto it = waiting.begin(); it != held; ++it)
        engine::MainThreadQueue::instance().post(std::move(it->second));
    waiting.erase(waiting.begin(), held);
}
