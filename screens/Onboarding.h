#pragma once

namespace screens {

// The stored flags of the help a first-time player gets. Each is set once and never
// cleared, so what it stands for never comes back on that data folder.
class Onboarding final {
public:
    static constexpr const char* kHowToPlayOffered = "howToPlayOffered"; // int, 1 once offered
    static constexpr const char* kGuideDone = "guidedFirstPuzzleDone"; // int, 1 once the guide ended

    // True the first time it is asked on a data folder, and it stores that it was: the
    // menu of the first start offers the how-to-play card, and no later start does.
    static bool takeHowToPlayOffer();
    [[nodiscard]] static bool isGuideDone();
    static void setGuideDone();
};

} // namespace screens
