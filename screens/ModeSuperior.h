#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace screens {

// A screen's header: the current mode's picture and a title, filled once at its first
// showing. A stored mode without a picture in imagesMode leaves the header as it is.
class ModeSuperior final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> imageMode;
    engine::Ref<engine::ui::Text> textMode;
    bool isFinish = false; // the title is the "result" text instead of the mode title
    // Indexed by game mode: entries 1 to 4 are the modes' pictures; entry 0 is never shown.
    std::vector<std::shared_ptr<const engine::Sprite>> imagesMode;

    void start() override;

    // The easy mode's "numbers_mode - mode_levels"; empty for every other mode.
    [[nodiscard]] static std::string getTitolMode();

    // The picture of mode, or null when imagesMode holds none for it.
    [[nodiscard]] std::shared_ptr<const engine::Sprite> modePicture(int mode) const;
};

} // namespace screens
