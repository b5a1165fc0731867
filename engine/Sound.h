#pragma once

#include <functional>
#include <string_view>

namespace engine {

// Short sounds: "sounds/<name>.wav" from the resources, converted to the audio device's
// format and queued on it; a new sound cuts the one playing. Without an audio device (or
// with a missing file) nothing is heard and false comes back; nothing else happens.
class Sound final {
public:
    static bool play(std::string_view name);
    // Opens the audio device now, so the first sound of play is not the one that waits for
    // it; false (logged once) where there is none, and the game goes on silent.
    static bool open();
    // Told the name of every sound play() is asked for while not muted, device or not:
    // what tests listen to. An empty function stops telling.
    static void setSink(std::function<void(std::string_view name)> sink);
    // While muted, play() plays nothing and returns false, and a sound playing is cut. The
    // game keeps the switch in its preferences and sets it at start.
    static void setMuted(bool muted);
    [[nodiscard]] static bool muted();
    static void shutdown();
};

} // namespace engine
