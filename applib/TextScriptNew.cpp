/*
 * Builds one label text from several translated tags. setLenguage finds the label with the same
 * labelOf that TextScript uses, and setText fetches, joins and trims the pieces.
 */
#include "applib/TextScriptNew.h"

#include "applib/Idioma.h"
#include "applib/TextScript.h"
#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace applib {

void TextScriptNew::setLenguage() {
    if (tagsName.empty()) {
        core::Logs::write(core::LogLevel::Warning, "idioma tagName == \"\" " + gameObject()->name);
        return;
    }
    if (engine::ui::Text* t = labelOf(gameObject()))
        setText(t);
}

void TextScriptNew::setText(engine::ui::Text* t) const {
    std::string result;
    for (std::size_t i = 0; i < tagsName.size(); ++i) {
        std::string piece = getText(tagsName[i]);
        // The first piece keeps the capitals of the table, so "Best" and "Score" build "Best score
        // " here, and the trim below drops the last space.
        if (i > 0 && !mayusculas)
            piece = Idioma::toLower(piece);
        result += piece;
        if (espacios)
            result += ' ';
    }
    t->setText(std::string(core::trim(result)));
}

std::string TextScriptNew::getText(std::string_view tag) const {
    if (tag.empty())
        return {};
    return mayusculas ? Idioma::getTextUp(tag) : Idioma::getText(tag);
}

} // namespace applib
