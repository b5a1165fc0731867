#include "engine/Page.h"

#include <cstdlib>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::page {

#ifdef __EMSCRIPTEN__
namespace {
// Each hook is optional on the page's side, so a page without one (the benchmark's frame)
// runs the game as well. EM_JS bodies are JavaScript: clang-format stays off them.
// clang-format off
EM_JS(void, ts_page_announce, (const char* line), {
    if (Module.targetsix && Module.targetsix.announce) Module.targetsix.announce(UTF8ToString(line));
});
EM_JS(void, ts_page_language, (const char* code), {
    if (Module.targetsix && Module.targetsix.languageChanged) Module.targetsix.languageChanged(UTF8ToString(code));
});
EM_JS(void, ts_page_edit, (int editing, int numeric), {
    if (Module.targetsix && Module.targetsix.editText) Module.targetsix.editText(editing !== 0, numeric !== 0);
});
EM_JS(void, ts_page_won, (), {
    if (Module.targetsix && Module.targetsix.won) Module.targetsix.won();
});
// clang-format on
} // namespace

void announce(std::string_view line) { ts_page_announce(std::string(line).c_str()); }
void setLanguage(std::string_view code) { ts_page_language(std::string(code).c_str()); }
void beginEdit(bool numeric) { ts_page_edit(1, numeric ? 1 : 0); }
void endEdit() { ts_page_edit(0, 0); }
void won() { ts_page_won(); }
#else
void announce(std::string_view) {}
void setLanguage(std::string_view) {}
void beginEdit(bool) {}
void endEdit() {}
void won() {}
#endif

bool reducedMotion() {
    const char* wish = std::getenv("TARGETSIX_REDUCED_MOTION");
    return wish != nullptr && std::string_view(wish) == "1";
}

} // namespace engine::page
