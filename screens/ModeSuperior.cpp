/*
 * Fills a screen's header from the stored game mode. The picture lookup in start() decides for the
 * title as well: without a picture neither is touched, and with one the title is set even when
 * imageMode is absent.
 */
#include "screens/ModeSuperior.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "screens/GamePref.h"

namespace screens {

std::string ModeSuperior::getTitolMode() {
    // start() passes this empty string on, so a mode without a title blanks the label.
    if (GamePref::getGameMode() != GamePref::NUMBERS_NIVELLS_EASY)
        return {};
    return applib::Idioma::getText(applib::tags::numbersMode) + " - " +
           applib::Idioma::getText(applib::tags::modeLevels);
}

std::shared_ptr<const engine::Sprite> ModeSuperior::modePicture(int mode) const {
    // A negative stored mode is as missing as one past the end, not an index.
    if (mode < 0 || static_cast<std::size_t>(mode) >= imagesMode.size())
        return nullptr;
    return imagesMode[static_cast<std::size_t>(mode)];
}

void ModeSuperior::start() {
    std::shared_ptr<const engine::Sprite> picture = modePicture(GamePref::getGameMode());
    if (!picture)
        return;
    if (imageMode)
        imageMode->sprite = std::move(picture);
    if (textMode)
        textMode->setText(isFinish ? applib::Idioma::getText(applib::tags::result) : getTitolMode());
}

} // namespace screens
