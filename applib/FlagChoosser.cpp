/*
 * Keeps an image's flag in step with the stored language and opens the language dialog on a press.
 * Both start() and the per-frame update go through changeIdioma(), which compares the stored code
 * with the one last shown and picks the sprite by getIdiomaNum().
 */
#include "applib/FlagChoosser.h"

#include "applib/Idioma.h"
#include "core/Logs.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <array>

namespace applib {

void FlagChoosser::start() {
    changeIdioma();
    if (auto* b = getComponent<engine::ui::Button>())
        b->onClick.addListener(&FlagChoosser::openDialog);
}

void FlagChoosser::openDialog() {
    engine::GameObject* dialog = engine::SceneManager::activeScene().find(kDialogName);
    if (!dialog)
        return;
    if (engine::GameObject* body = dialog->findChild(kDialogBody))
        body->setActive(true);
}

int FlagChoosser::getIdiomaNum(std::string_view idioma) {
    // Positions here are indexes into banderas, so a change of order must be made in both.
    static constexpr std::array<const char*, 10> kOrder{
        Idioma::ENGLISH, Idioma::SPANISH, Idioma::FRENCH,  Idioma::PORTUGUESE, Idioma::ITALIAN,
        Idioma::GERMAN,  Idioma::HUNGARY, Idioma::CATALAN, Idioma::RUSSIAN,    Idioma::DUTCH};
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (idioma == kOrder[i])
            return static_cast<int>(i);
    return 0;
}

void FlagChoosser::changeIdioma() {
    const std::string current = Idioma::getIdioma();
    // Runs every frame, so an unchanged language ends here without logging or touching the image.
    if (idioma == current)
        return;
    idioma = current;
    core::Logs::info("changeIdioma() " + idioma);
    const auto index = static_cast<std::size_t>(getIdiomaNum(idioma));
    // A flag list too short for the index leaves the old sprite in place.
    if (auto* image = getComponent<engine::ui::Image>(); image && index < banderas.size())
        image->sprite = banderas[index];
}

} // namespace applib
