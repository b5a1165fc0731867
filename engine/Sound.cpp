/*
 * Plays short WAV files by pushing converted samples into an SDL audio queue. One device, its
 * format and the mute switch are shared by all calls; the device is opened by the first sound or
 * earlier on request. A sound passes the mute check and the listener, then lookup, device, loading
 * and conversion, and a failing step ends it with false.
 */
#include "engine/Sound.h"

#include "core/Logs.h"
#include "engine/ResourcePaths.h"

#include <SDL.h>
#include <string>
#include <utility>

namespace engine {
namespace {

SDL_AudioDeviceID g_device = 0;
SDL_AudioSpec g_deviceFormat{};
bool g_tried = false;
bool g_muted = false;
std::function<void(std::string_view)> g_sink;

bool openDevice() {
    if (g_device)
        return true;
    // A failed attempt is remembered, so later sounds neither retry nor log again until shutdown()
    // clears the flag.
    if (g_tried)
        return false;
    g_tried = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        core::Logs::write(core::LogLevel::Warning, std::string("no audio: ") + SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // Passing no callback in the request is what allows feeding the device through SDL_QueueAudio.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &g_deviceFormat, 0);
    if (!g_device) {
        core::Logs::write(core::LogLevel::Warning, std::string("no audio device: ") + SDL_GetError());
        return false;
    }
    // SDL opens a device paused; queued sound would stay silent without this.
    SDL_PauseAudioDevice(g_device, 0);
    return true;
}

} // namespace

void Sound::setMuted(bool muted) {
    g_muted = muted;
    if (muted && g_device)
        SDL_ClearQueuedAudio(g_device);
}

bool Sound::muted() { return g_muted; }

bool Sound::open() { return openDevice(); }

void Sound::setSink(std::function<void(std::string_view name)> sink) { g_sink = std::move(sink); }

bool Sound::play(std::string_view name) {
    if (g_muted)
        return false;
    if (g_sink)
        g_sink(name);
    const auto path = ResourcePaths::findNamed("sounds", name, ".wav");
    if (!path) {
        core::Logs::write(core::LogLevel::Warning, "sound " + std::string(name) + " not found");
        return false;
    }
    if (!openDevice())
        return false;
    SDL_AudioSpec wavFormat{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path->c_str(), &wavFormat, &buf, &len)) {
        core::Logs::write(core::LogLevel::Warning, "sound " + path->string() + ": " + SDL_GetError());
        return false;
    }
    SDL_AudioCVT cvt;
    bool ok = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, g_deviceFormat.format,
                                g_deviceFormat.channels, g_deviceFormat.freq) >= 0;
    if (ok) {
        cvt.len = static_cast<int>(len);
        // SDL converts in place, so the buffer needs room for the growth: 1000 bytes of 22050 Hz
        // mono become about 4000 at 44100 Hz stereo of the same sample size.
        cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(len) * cvt.len_mult));
        ok = cvt.buf != nullptr;
        if (ok) {
            SDL_memcpy(cvt.buf, buf, len);
            ok = cvt.needed ? SDL_ConvertAudio(&cvt) == 0 : true;
            if (ok) {
                // Clearing only now lets the old sound play on when loading or conversion fails.
                // The queue copies the samples, so the buffer can be freed afterwards.
                SDL_ClearQueuedAudio(g_device);
                ok = SDL_QueueAudio(g_device, cvt.buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len)) == 0;
            }
            SDL_free(cvt.buf);
        }
    }
    SDL_FreeWAV(buf);
    return ok;
}

void Sound::shutdown() {
    if (g_device)
        SDL_CloseAudioDevice(g_device);
    g_device = 0;
    g_tried = false;
}

} // namespace engine
