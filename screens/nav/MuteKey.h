#pragma once

#include "engine/Component.h"

namespace screens {

// The M key, in every scene: mutes the game's sounds and its speech together, and the next
// press brings them back. Stored, so a muted game starts muted:
//   "soundOn" (int, default 1): 0 while muted; engine::Sound follows it.
//   "speechBeforeMute" (int, default 0): whether speech was on when M muted it.
// Speech itself is "sonido" (applib::TextToSpeechTarvo), which muting sets to 0 and
// unmuting gives back: on when it was on before, or when the player turned it on since.
class MuteKey final : public engine::Component {
public:
    static constexpr const char* kSoundOn = "soundOn";
    static constexpr const char* kSpeechBeforeMute = "speechBeforeMute";

    void awake() override; // the sounds follow the stored switch
    void update() override;

    [[nodiscard]] static bool isMuted();
    static void toggle();
};

} // namespace screens
