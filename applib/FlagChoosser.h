#pragma once

#include "engine/Component.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace applib {

// The flag of the current language on the image of its object; its button, if the object
// has one, opens the language dialog: the scene object "DialogChangeLanguage" shows its
// child "Body". The flag follows any language change within a frame, whoever made it.
class FlagChoosser final : public engine::Component {
public:
    static constexpr const char* kDialogName = "DialogChangeLanguage";
    static constexpr const char* kDialogBody = "Body";

    std::string idioma; // the code whose flag is shown
    // One flag per language, by getIdiomaNum: en, es, fr, pt, it, de, hu, ca, ru, nl.
    std::vector<std::shared_ptr<const engine::Sprite>> banderas;

    void start() override;
    void update() override { changeIdioma(); }

    // 0 for "en" and for any code not among the ten.
    [[nodiscard]] static int getIdiomaNum(std::string_view idioma);

private:
    void changeIdioma();
    static void openDialog();
};

} // namespace applib
