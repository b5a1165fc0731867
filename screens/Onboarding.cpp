/*
 * Keeps two one-way flags in the preference store, where a missing entry reads as 0 and any other
 * number as set.
 */
#include "screens/Onboarding.h"

#include "engine/Prefs.h"

namespace screens {

bool Onboarding::takeHowToPlayOffer() {
    if (engine::Prefs::getInt(kHowToPlayOffered, 0) != 0)
        return false;
    engine::Prefs::setInt(kHowToPlayOffered, 1);
    return true;
}

bool Onboarding::isGuideDone() { return engine::Prefs::getInt(kGuideDone, 0) != 0; }

void Onboarding::setGuideDone() { engine::Prefs::setInt(kGuideDone, 1); }

} // namespace screens
