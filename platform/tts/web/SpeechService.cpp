// The speech service in the browser: the page's speech synthesis speaks, queues and cuts
// utterances itself, so there is no worker; reports still come through the main-thread
// queue, in the order the utterances end, as on the desktop.
#include "platform/tts/SpeechService.h"

#include "core/Logs.h"
#include "engine/Application.h"
#include "engine/MainThreadQueue.h"
#include "engine/web/Browser.h"

namespace platform::tts {
namespace {
constexpr const char* kEngineName = "the browser's speech synthesis";
}

// Queued reports hold this weakly and reach the service through it, so a report that outlives the
// service finds nothing to lock and is dropped.
struct SpeechService::Alive {
    SpeechService* service;
};

// Holds no thread here: its existence is what marks the service as initialized, and addSpeech()
// refuses text without it.
struct SpeechService::Worker {
    bool spoken = false; // the browser was asked to speak at least once
};

SpeechService& SpeechService::shared() {
    static SpeechService service;
    return service;
}

SpeechService::SpeechService() : m_alive(std::make_shared<Alive>(Alive{this})) {
    (void)engine::MainThreadQueue::instance();
    // The destructor calls shutdown() again; by then the worker is gone, so the second call does
    // nothing.
    engine::Application::quitting().addListener([this] { shutdown(); });
}

SpeechService::~SpeechService() {
    shutdown();
    m_alive.reset();
}

void SpeechService::initialize(std::string_view locale, std::string_view enginePackage) {
    // A repeated call keeps the worker and its spoken flag, and changes only the locale that later
    // utterances use.
    if (!m_worker) {
        m_worker = std::make_unique<Worker>();
        if (!enginePackage.empty())
            core::Logs::info("speech: " + defaultEngineName() + " speaks; the preferred engine " +
                             std::string(enginePackage) + " is not in a browser");
    }
    m_locale = std::string(locale);
}

std::uint64_t SpeechService::addSpeech(std::string_view text) {
    if (!m_worker || text.empty())
        return 0;
    // The id is used up even if the browser then refuses, so ids can skip numbers; the caller gets
    // 0 in that case.
    const std::uint64_t id = ++m_lastId;
    SpeechReport report;
    report.id = id;
    report.text = std::string(text);
    std::weak_ptr<Alive> alive = m_alive;
    // The callback owns its copy of the report, and is mutable so that it can fill in cutOff when
    // the utterance ends.
    const bool started = engine::browser::speak(text, m_locale, [alive, report](bool cutOff) mutable {
        report.cutOff = cutOff;
        engine::MainThreadQueue::instance().post([alive, report] {
            if (const auto a = alive.lock())
                a->service->onReport.invoke(report);
        });
    });
    if (!started) {
        core::Logs::info("speech: this browser has no speech synthesis");
        return 0;
    }
    m_worker->spoken = true;
    return id;
}

void SpeechService::stopSpeech() {
    if (m_worker && m_worker->spoken)
        engine::browser::stopSpeaking();
}

void SpeechService::shutdown() {
    // Must come before the reset, since stopSpeech() reads the worker's spoken flag. m_alive
    // stays, so reports already queued can still be delivered.
    stopSpeech();
    m_worker.reset();
}

void SpeechService::openSettings() {
    core::Logs::write(core::LogLevel::Info,
                      "speech settings: the browser's are its own; " + defaultEngineName() + " speaks");
}

std::string SpeechService::defaultEngineName() const { return kEngineName; }

bool SpeechService::initialized() const { return m_worker != nullptr; }

void SpeechService::setOutput(std::shared_ptr<SpeechOutput> output) { m_output = std::move(output); }

} // namespace platform::tts
