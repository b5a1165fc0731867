#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>

namespace engine::ui {
class Image;
}

namespace applib {

// A speech switch on the button of its object: the icon and the button's colour show
// whether speech is on ("sonido", TextToSpeechTarvo::isSound); a press turns it over
// through saveSound. Turned on, it says tagOn aloud, so the player hears what the switch
// does; turned off, speech stops.
class SpeechToggle final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> icon;
    std::shared_ptr<const engine::Sprite> spriteOn;
    std::shared_ptr<const engine::Sprite> spriteOff;
    engine::Color colorOn{1, 1, 1, 1};
    engine::Color colorOff{1, 1, 1, 1};
    std::string tagOn;

    void start() override;
    void update() override; // follows a change made elsewhere (the mute key)
    void toggle();

private:
    void refresh();
    bool m_shownOn = false;
};

} // namespace applib
