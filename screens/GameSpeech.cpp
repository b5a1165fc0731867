/*
 * Builds the spoken phrases from translated words and numbers written in decimal digits. The
 * sign's word is chosen by signTag, whose null result tells line that the operation has no sign to
 * read.
 */
#include "screens/GameSpeech.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextReplace.h"
#include "puzzle/Operation.h"
#include "puzzle/Params.h"

namespace screens {
namespace {

const char* signTag(int sign) {
    switch (sign) {
    case puzzle::Params::ADDITION: return applib::tags::speechPlus;
    case puzzle::Params::SUBSTACTION: return applib::tags::speechMinus;
    case puzzle::Params::MULTIPLICATION: return applib::tags::speechTimes;
    case puzzle::Params::DIVISION: return applib::tags::speechDivided;
    default: return nullptr;
    }
}

} // namespace

std::string GameSpeech::target(int winNumber) {
    // The placeholder lets each translation put the number where its own word order needs it.
    return core::replaceAll(applib::Idioma::getText(applib::tags::speechTarget), "{n}", std::to_string(winNumber));
}

std::string GameSpeech::line(const puzzle::Operation& op) {
    const char* sign = signTag(op.sign);
    // Leaving here keeps a null tag away from getText, and the second value and the result go
    // unread.
    if (!sign)
        return std::to_string(op.value1);
    // Only the words are translated; the order of values, sign and result is the same in every
    // language.
    return std::to_string(op.value1) + " " + applib::Idioma::getText(sign) + " " + std::to_string(op.value2) + " " +
           applib::Idioma::getText(applib::tags::speechEquals) + " " + std::to_string(op.getResult());
}

std::string GameSpeech::win() { return applib::Idioma::getText(applib::tags::speechWin); }

} // namespace screens
