#pragma once

#include "engine/Event.h"
#include "platform/tts/SpeechOutput.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::tts {

// One utterance as the worker left it, reported on the main thread.
struct SpeechReport {
    std::uint64_t id = 0; // what addSpeech returned
    std::string text;
    std::string voice; // the espeak-ng voice file that spoke it ("roa/pt-BR"); empty if none was set
    std::size_t samples = 0; // synthesised, mono, at sampleRate
    int sampleRate = 0;
    bool cutOff = false; // stopped before its end, or before it began
};

// The espeak-ng languages tried, in turn, for a locale tag ("pt-BR" gives "pt-br", then
// "pt"): the whole tag lower-cased with "_" read as "-", then its language alone.
[[nodiscard]] std::vector<std::string> voiceLanguages(std::string_view locale);

// The device's text-to-speech service, as a mobile plugin offers it: initialise with a
// locale, add speech, stop, shut down, the default engine's name, its settings. Built on
// espeak-ng, whose voice is chosen by language properties (voiceLanguages; English when
// no voice speaks the locale), and heard through SDL audio; without an audio device it
// stays silent and synthesises nothing.
//
// Threads: every call is made on the main thread. One worker thread, started by
// initialize and joined by shutdown, owns espeak-ng (which is not thread-safe) and runs
// the commands in the order they were given. Stopping bumps a generation counter that the
// synth callback reads at each buffer: returning "abort" is what cuts a message short
// (espeak_Cancel does not in synchronous mode). The worker touches no engine object; its
// reports come back through engine::MainThreadQueue, and log lines with them.
//
// One per process, as espeak-ng keeps global state: shared().
class SpeechService final {
public:
    [[nodiscard]] static SpeechService& shared();
    ~SpeechService();
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Starts the worker if it is not running and sets the voice of later speech. The
    // desktop has one engine, espeak-ng: enginePackage, the preferred one, is only logged
    // when it is not that one. The same locale again changes nothing.
    void initialize(std::string_view locale, std::string_view enginePackage);
    // Queues text after any speech given before; an empty text speaks nothing (0), and
    // so does a service not initialised. Returns the utterance's id.
    std::uint64_t addSpeech(std::string_view text);
    // Ends the utterance being spoken and drops the queued ones; what was played goes
    // silent.
    void stopSpeech();
    // Stops, joins the worker and closes the audio device; also done when the program ends
    // (engine::Application::quitting). espeak-ng itself stays loaded for the next start.
    // Idempotent.
    void shutdown();
    // The system's speech settings: the desktop has none; says so in the log.
    void openSettings();
    // "eSpeak NG" and its version.
    [[nodiscard]] std::string defaultEngineName() const;

    [[nodiscard]] bool initialized() const;
    // The locale of the last initialize (kept after shutdown).
    [[nodiscard]] const std::string& locale() const { return m_locale; }
    // Where speech goes from the next start of the worker on: null (the default) is the
    // speakers, SdlSpeechOutput.
    void setOutput(std::shared_ptr<SpeechOutput> output);

    // Each utterance's end, on the main thread, in the order they were added.
    engine::Event<const SpeechReport&> onReport;

private:
    SpeechService();
    struct Worker;
    struct Alive;

    std::unique_ptr<Worker> m_worker;
    std::shared_ptr<Alive> m_alive; // reports posted to the queue reach a live service only
    std::shared_ptr<SpeechOutput> m_output;
    std::string m_locale;
    std::uint64_t m_lastId = 0;
};

} // namespace platform::tts
