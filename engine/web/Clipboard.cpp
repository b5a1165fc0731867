#include "engine/Clipboard.h"

#include "engine/web/Browser.h"

namespace engine {
namespace {
std::string g_text;
}

// The page may write the system clipboard but reading it needs the player's permission
// each time, so what the game copied is read back from here.
void Clipboard::setText(const std::string& utf8) {
    g_text = utf8;
    browser::writeClipboard(utf8);
}

std::string Clipboard::text() { return g_text; }

} // namespace engine
