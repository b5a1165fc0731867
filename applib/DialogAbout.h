#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace applib {

// The about box, on its "Body" (the object the menu shows). When created it finds its
// widgets below "ImageBackground/": "ImageAppLogo", "TextAppName", "TextVersion",
// "TextDeveloped" and "ButtonOK", whose TextScript gets the tag "OK" and whose press hides
// the Body; any may be missing. Each time it is shown it writes the picture "ic_launcher",
// the product name, the version and the company name (engine::AppInfo), each alone.
class DialogAbout final : public engine::Component {
public:
    engine::Ref<engine::ui::Image> imageAppLogo;
    engine::Ref<engine::ui::Text> textAppName;
    engine::Ref<engine::ui::Text> textVersion;
    engine::Ref<engine::ui::Text> textDeveloped;
    engine::Ref<engine::ui::Button> buttonOK;

    void awake() override;
    void onEnable() override;
};

} // namespace applib
