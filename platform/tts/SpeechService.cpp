#include "platform/tts/SpeechService.h"

#include "core/Logs.h"
#include "engine/Application.h"
#include "engine/MainThreadQueue.h"

#include <espeak-ng/speak_lib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::tts {
namespace {

constexpr const char* kEngineName = "eSpeak NG";
constexpr const char* kEngineFallbackLanguage = "en";
// Speech comes to the callback in buffers of this length, so a stop is heard within it.
constexpr int kBufferMillis = 60;

enum class Kind { Voice, Speak, Clear, Quit };

struct Command {
    Kind kind;
    std::string text; // the locale of Voice, the words of Speak
    std::uint64_t id = 0;
    std::uint64_t generation = 0; // of Speak: the stop count when it was added
};

// The utterance being synthesised, for the callback; set around espeak_Synth on the
// worker, which is the thread espeak-ng calls back on in synchronous mode.
struct Utterance {
    const std::atomic<std::uint64_t>* generation = nullptr;
    std::uint64_t mine = 0;
    SpeechOutput* output = nullptr;
    int rate = 0;
    std::size_t samples = 0;
    bool cut = false;
};
thread_local Utterance* t_utterance = nullptr;

int synthCallback(short* wav, int count, espeak_EVENT*) {
    Utterance* u = t_utterance;
    if (!u)
        return 0;
    // A stop since this utterance was added: abort (1) ends espeak_Synth at once.
    if (u->generation->load(std::memory_order_acquire) != u->mine) {
        u->cut = true;
        return 1;
    }
    if (wav && count > 0) {
        u->output->play(reinterpret_cast<const std::int16_t*>(wav), static_cast<std::size_t>(count), u->rate);
        u->samples += static_cast<std::size_t>(count);
    }
    return 0;
}

void logOnMain(core::LogLevel level, std::string line) {
    engine::MainThreadQueue::instance().post([level, line = std::move(line)] { core::Logs::write(level, line); });
}

} // namespace

std::vector<std::string> voiceLanguages(std::string_view locale) {
    std::string tag;
    for (char c : locale) {
        if (c == '_')
            c = '-';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != ' ')
            tag += c;
    }
    std::vector<std::string> out;
    if (tag.empty())
        return out;
    out.push_back(tag);
    if (const auto dash = tag.find('-'); dash != std::string::npos && dash > 0)
        out.push_back(tag.substr(0, dash));
    return out;
}

struct SpeechService::Alive {
    SpeechService* service;
};

struct SpeechService::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Command> commands;
    std::atomic<std::uint64_t> generation{0};
    // Set before the thread starts and never changed while it runs.
    std::shared_ptr<SpeechOutput> output;
    bool audible = false;
    std::weak_ptr<Alive> alive;
    std::thread thread;
    // Main thread only: the locale the worker was last told.
    std::string locale;
    bool voiceSent = false;

    void push(Command command) {
        {
            std::lock_guard lock(mutex);
            commands.push_back(std::move(command));
        }
        wake.notify_one();
    }

    Command next() {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !commands.empty(); });
        Command c = std::move(commands.front());
        commands.pop_front();
        return c;
    }

    void report(SpeechReport r) {
        engine::MainThreadQueue::instance().post([alive = alive, r = std::move(r)] {
            if (const std::shared_ptr<Alive> a = alive.lock())
                a->service->onReport.invoke(r);
        });
    }

    // The voice file now in use, or empty when espeak-ng has none for any language tried.
    static std::string setVoice(const std::string& locale) {
        std::vector<std::string> tries = voiceLanguages(locale);
        tries.emplace_back(kEngineFallbackLanguage);
        for (std::size_t i = 0; i < tries.size(); ++i) {
            espeak_VOICE wanted{};
            wanted.languages = tries[i].c_str();
            if (espeak_SetVoiceByProperties(&wanted) != EE_OK)
                continue;
            const espeak_VOICE* voice = espeak_GetCurrentVoice();
            std::string identifier = voice && voice->identifier ? voice->identifier : tries[i];
            if (i + 1 == tries.size() && tries.size() > 1) {
                std::string why = "speech: no espeak-ng voice speaks \"";
                why.append(locale).append("\"; ").append(identifier).append(" instead");
                logOnMain(core::LogLevel::Warning, std::move(why));
            }
            return identifier;
        }
        std::string why = "speech: espeak-ng has no voice for \"";
        why.append(locale).append("\"");
        logOnMain(core::LogLevel::Warning, std::move(why));
        return {};
    }

    void run() {
        // Once per process, by whichever worker runs first; a later worker starts after the
        // previous one was joined, so espeak-ng is never used by two threads at once. Never
        // terminated: espeak_Terminate of 1.51 can deadlock with the library's own threads.
        static const int rate =
            espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, kBufferMillis, nullptr, espeakINITIALIZE_DONT_EXIT);
        const bool ready = rate > 0;
        if (ready)
            espeak_SetSynthCallback(synthCallback);
        else
            logOnMain(core::LogLevel::Warning,
                      "speech is silent: espeak-ng cannot start (is espeak-ng-data installed?)");
        std::string voice;
        for (;;) {
            Command c = next();
            if (c.kind == Kind::Quit)
                break;
            switch (c.kind) {
            case Kind::Voice:
                if (ready)
                    voice = setVoice(c.text);
                break;
            case Kind::Clear: output->clear(); break;
            case Kind::Speak: {
                SpeechReport r{c.id, std::move(c.text), voice, 0, ready ? rate : 0, false};
                if (generation.load(std::memory_order_acquire) != c.generation) {
                    r.cutOff = true; // stopped before it began
                } else if (ready && audible && !voice.empty()) {
                    Utterance u{&generation, c.generation, output.get(), rate};
                    t_utterance = &u;
                    espeak_Synth(r.text.c_str(), r.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                 nullptr);
                    t_utterance = nullptr;
                    r.samples = u.samples;
                    r.cutOff = u.cut;
                }
                report(std::move(r));
                break;
            }
            case Kind::Quit: break;
            }
        }
    }
};

SpeechService& SpeechService::shared() {
    static SpeechService service;
    return service;
}

SpeechService::SpeechService() : m_alive(std::make_shared<Alive>(Alive{this})) {
    // The queue the worker posts to must outlive this static, so it is made first.
    (void)engine::MainThreadQueue::instance();
    // Whoever started it, the worker ends with the program.
    engine::Application::quitting().addListener([this] { shutdown(); });
}

SpeechService::~SpeechService() {
    shutdown();
    m_alive.reset();
}

void SpeechService::initialize(std::string_view locale, std::string_view enginePackage) {
    if (!m_worker) {
        auto worker = std::make_unique<Worker>();
        worker->output = m_output ? m_output : std::make_shared<SdlSpeechOutput>();
        worker->audible = worker->output->open();
        worker->alive = m_alive;
        Worker* w = worker.get();
        worker->thread = std::thread([w] { w->run(); });
        m_worker = std::move(worker);
        if (!enginePackage.empty())
            core::Logs::info("speech: " + defaultEngineName() + " speaks; the preferred engine " +
                             std::string(enginePackage) + " is not on the desktop");
    }
    m_locale = std::string(locale);
    if (m_worker->voiceSent && m_worker->locale == m_locale)
        return;
    m_worker->locale = m_locale;
    m_worker->voiceSent = true;
    m_worker->push({Kind::Voice, m_locale});
}

std::uint64_t SpeechService::addSpeech(std::string_view text) {
    if (!m_worker || text.empty())
        return 0;
    const std::uint64_t id = ++m_lastId;
    m_worker->push({Kind::Speak, std::string(text), id, m_worker->generation.load(std::memory_order_relaxed)});
    return id;
}

void SpeechService::stopSpeech() {
    if (!m_worker)
        return;
    m_worker->generation.fetch_add(1, std::memory_order_release);
    m_worker->push({Kind::Clear, {}});
}

void SpeechService::shutdown() {
    if (!m_worker)
        return;
    m_worker->generation.fetch_add(1, std::memory_order_release);
    m_worker->push({Kind::Clear, {}});
    m_worker->push({Kind::Quit, {}});
    if (m_worker->thread.joinable())
        m_worker->thread.join();
    m_worker->output->close();
    m_worker.reset();
}

void SpeechService::openSettings() {
    core::Logs::write(core::LogLevel::Info,
                      "speech settings: the desktop has none to open; " + defaultEngineName() + " speaks");
}

std::string SpeechService::defaultEngineName() const {
    const char* version = espeak_Info(nullptr);
    return std::string(kEngineName) + " " + (version ? version : "");
}

bool SpeechService::initialized() const { return m_worker != nullptr; }

void SpeechService::setOutput(std::shared_ptr<SpeechOutput> output) { m_output = std::move(output); }

} // namespace platform::tts
