#pragma once

#include <functional>
#include <string>
#include <string_view>

// What the game asks of the browser around it, in the web build only. Every call is made
// on the main thread, which is the page's own thread.
namespace engine::browser {

// Opens the URL in a new tab, without handing it our window (noopener). False when the
// browser refused (a blocked pop-up).
bool openInNewTab(std::string_view url);
// The Web Share API's sheet with the text, where the browser has one; false elsewhere.
bool share(std::string_view text);
// The system clipboard through the asynchronous Clipboard API; a refusal is only logged.
void writeClipboard(std::string_view text);

// Speech through the browser's speech synthesis: the locale picks the voice, done(cutOff)
// runs on the main thread when the utterance ends, is cut short or fails. False when the
// browser has no speech synthesis (done is not called then).
bool speak(std::string_view text, std::string_view locale, std::function<void(bool cutOff)> done);
void stopSpeaking();

// Asks for the data folder to be written to the browser's IndexedDB. Writes are queued:
// one sync runs at a time and a request during it runs another afterwards, so the last
// request always ends on disk. Each sync stores the folder whole, in one IndexedDB
// transaction, between two of the game's own transactions. lasting, when given, runs on the
// main thread once a sync that began after this request has ended on disk (never, should
// every later sync fail: what it waits for is not kept).
void persistDataFolder(std::function<void()> lasting = {});

} // namespace engine::browser
