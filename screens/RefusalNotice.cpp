/*
 * Maps a refused move to its text's tag and keeps one bit per kind, so tell hands each tag out
 * once until untell or reset clears the bit.
 */
#include "screens/RefusalNotice.h"

#include "applib/Tags.h"

namespace screens {

using puzzle::MoveRefusal;

const char* RefusalNotice::tagOf(MoveRefusal why) {
    switch (why) {
    case MoveRefusal::NumberUsed: return applib::tags::refusedUsed;
    case MoveRefusal::NotPositive: return applib::tags::refusedSubtraction;
    case MoveRefusal::NotExact: return applib::tags::refusedDivision;
    case MoveRefusal::None:
    case MoveRefusal::NoLineLeft: break;
    }
    return nullptr;
}

const char* RefusalNotice::tell(MoveRefusal why) {
    const char* tag = tagOf(why);
    const auto bit = static_cast<std::size_t>(why);
    // A kind without a text leaves here before its bit is set.
    if (!tag || m_told.test(bit))
        return nullptr;
    m_told.set(bit);
    return tag;
}

void RefusalNotice::untell(MoveRefusal why) { m_told.reset(static_cast<std::size_t>(why)); }

} // namespace screens
