/*
 * Two sinks for synthesised speech: one feeds an SDL device through its queue, the other gathers
 * samples in memory under a mutex. In the SDL sink, open must succeed before play has any effect.
 * Samples at the device's rate are queued directly, others pass through a resampler first; clear
 * empties both stages, and close leaves the object ready to be opened again.
 */
#include "platform/tts/SpeechOutput.h"

#include "core/Logs.h"

#include <SDL.h>
#include <string>

namespace platform::tts {

struct SdlSpeechOutput::Resampler {
    int from = 0;
    SDL_AudioStream* stream = nullptr;
    std::vector<std::int16_t> out;
    ~Resampler() {
        if (stream)
            SDL_FreeAudioStream(stream);
    }
};

// Defined here, where Resampler is complete, because the unique_ptr member needs its destructor.
SdlSpeechOutput::SdlSpeechOutput() = default;
SdlSpeechOutput::~SdlSpeechOutput() { close(); }

bool SdlSpeechOutput::open() {
    if (m_device)
        return true;
    // SDL counts subsystem starts, so the flag keeps it to one start for one quit, even when open
    // is retried after the device failed.
    if (!m_subsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            core::Logs::write(core::LogLevel::Warning, std::string("speech is silent: no audio: ") + SDL_GetError());
            return false;
        }
        m_subsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // No allowed changes: SDL converts the mono 22 kHz speech to whatever the device takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!m_device) {
        core::Logs::write(core::LogLevel::Warning, std::string("speech is silent: no audio device: ") + SDL_GetError());
        return false;
    }
    // SDL opens devices paused; queued speech would stay unheard without this.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlSpeechOutput::play(const std::int16_t* samples, std::size_t count, int sampleRate) {
    if (!m_device || count == 0)
        return;
    const auto bytes = static_cast<Uint32>(count * sizeof(std::int16_t));
    if (sampleRate == kRate) {
        SDL_QueueAudio(m_device, samples, bytes);
        return;
    }
    // The stream is kept between buffers of the same rate, so its conversion state carries across
    // their joins. If creating it failed, it is not tried again until the rate changes or close
    // drops it.
    if (!m_resampler || m_resampler->from != sampleRate) {
        m_resampler = std::make_unique<Resampler>();
        m_resampler->from = sampleRate;
        m_resampler->stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, sampleRate, AUDIO_S16SYS, 1, kRate);
    }
    if (!m_resampler->stream || SDL_AudioStreamPut(m_resampler->stream, samples, static_cast<int>(bytes)) != 0)
        return;
    // The stream may hold input back until it has enough to convert, so nothing available is not
    // an error.
    const int available = SDL_AudioStreamAvailable(m_resampler->stream);
    if (available <= 0)
        return;
    // Available is in bytes and the buffer in samples: 882 bytes give 441 + 1 = 442, the spare one
    // covering an odd byte count.
    m_resampler->out.resize(static_cast<std::size_t>(available) / sizeof(std::int16_t) + 1);
    const int got = SDL_AudioStreamGet(m_resampler->stream, m_resampler->out.data(), available);
    if (got > 0)
        SDL_QueueAudio(m_device, m_resampler->out.data(), static_cast<Uint32>(got));
}

void SdlSpeechOutput::clear() {
    if (m_resampler && m_resampler->stream)
        SDL_AudioStreamClear(m_resampler->stream);
    if (m_device)
        SDL_ClearQueuedAudio(m_device);
}

void SdlSpeechOutput::close() {
    // Stream, device, subsystem: each goes before what it rests on. Resetting the fields makes a
    // second close, such as the destructor's, harmless.
    m_resampler.reset();
    if (m_device)
        SDL_CloseAudioDevice(m_device);
    m_device = 0;
    if (m_subsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
}

void SpeechCapture::play(const std::int16_t* samples, std::size_t count, int sampleRate) {
    std::lock_guard lock(m_mutex);
    m_samples.insert(m_samples.end(), samples, samples + count);
    // Only the latest rate is kept, for the whole buffer.
    m_rate = sampleRate;
}

void SpeechCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_samples.clear();
    ++m_clears;
}

std::vector<std::int16_t> SpeechCapture::samples() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can read it while play goes on appending.
    return m_samples;
}

int SpeechCapture::sampleRate() const {
    std::lock_guard lock(m_mutex);
    return m_rate;
}

int SpeechCapture::clears() const {
    std::lock_guard lock(m_mutex);
    return m_clears;
}

// Unlike clear, this also forgets the rate and the count of clears.
void SpeechCapture::reset() {
    std::lock_guard lock(m_mutex);
    m_samples.clear();
    m_rate = 0;
    m_clears = 0;
}

} // namespace platform::tts
