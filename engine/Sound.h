#pragma once

#include <string_view>

namespace engine {

// Short sounds: "sounds/<name>.wav" from the resources, converted to the audio device's
// format and queued on it; a new sound cuts the one playing. Without an audio device (or
// with a missing file) nothing is heard and false comes back; nothing else happens.
class Sound final {
public:
    static bool play(std::string_view name);
    // While muted, play() plays nothing and returns false, and a sound playing is cut. The
    // game keeps the switch in its preferences and sets it at start.
    static void setMuted(bool muted);
    [[nodiscard]] static bool muted();
    static void shutdown();
};

} // namespace engine
