#pragma once

#include <string_view>

namespace engine {

// Short sounds: "sounds/<name>.wav" from the resources, converted to the audio device's
// format and queued on it; a new sound cuts the one playing. Without an audio device (or
// with a missing file) nothing is heard and false comes back; nothing else happens.
class Sound final {
public:
    static bool play(std::string_view name);
    static void shutdown();
};

} // namespace engine
