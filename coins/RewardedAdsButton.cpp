/*
 * Runs a rewarded video button as a cycle driven by the ad network's answers. awake() switches the
 * button off and asks for a video, onAdLoaded() switches it on, a press goes through ShowAd(), and
 * onShowComplete() pays and asks for the next one. The component passes itself as listener to each
 * load and show, and the failure handlers only write to the log.
 */
#include "coins/RewardedAdsButton.h"

#include "applib/AppParams.h"
#include "applib/Platform.h"
#include "coins/CoinsHelper.h"
#include "core/Logs.h"

namespace coins {
namespace {

// These lines go to the engine's log whatever the debug switch says.
void debugLog(const std::string& line) { core::Logs::write(core::LogLevel::Info, line); }

} // namespace

// A missing button is tolerated: the load still runs, but onAdLoaded() then stops before it
// attaches a listener.
void RewardedAdsButton::awake() {
    _showAdButton = getComponent<engine::ui::Button>();
    if (_showAdButton)
        _showAdButton->interactable = false;
    // Nothing else in the game starts the network; it must be up before the first load.
    if (!platform::ads::AdNetwork::isInitialized())
        platform::ads::AdNetwork::initialize(applib::AppParams::gameId, core::Logs::isDebug);
    LoadAd();
}

// The click listener holds a plain this, so it must not outlive the component. This clears all of
// the button's listeners, not just that one.
void RewardedAdsButton::onDestroy() {
    if (_showAdButton)
        _showAdButton->onClick.removeAllListeners();
}

// Everything that is not an iPhone uses the Android id.
std::string RewardedAdsButton::getPlacementId() const {
    return applib::Platform::isIPhone() ? _iOsAdUnitId : _androidAdUnitId;
}

void RewardedAdsButton::LoadAd() {
    const std::string placement = getPlacementId();
    debugLog("Loading Ad: " + placement);
    platform::ads::AdNetwork::load(placement, this);
}

void RewardedAdsButton::ShowAd() {
    // Switched off before the show, so a second press cannot start another one; only onAdLoaded()
    // switches it on again.
    if (_showAdButton)
        _showAdButton->interactable = false;
    platform::ads::AdNetwork::show(getPlacementId(), this);
}

void RewardedAdsButton::onAdLoaded(const std::string& placementId) {
    debugLog("Ad Loaded: " + placementId);
    if (placementId != getPlacementId() || !_showAdButton)
        return;
    // This runs after each successful load. Attaching the listener each time would make one press
    // call ShowAd() twice after the second load.
    if (!m_showAttached) {
        _showAdButton->onClick.addListener([this] { ShowAd(); });
        m_showAttached = true;
    }
    _showAdButton->interactable = true;
}

void RewardedAdsButton::onAdFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                                         const std::string& message) {
    debugLog("Error loading Ad Unit " + placementId + ": " + platform::ads::errorName(error) + " - " + message);
}

void RewardedAdsButton::onShowFailure(const std::string& placementId, platform::ads::ShowError error,
                                      const std::string& message) {
    debugLog("Error showing Ad Unit " + placementId + ": " + platform::ads::errorName(error) + " - " + message);
}

void RewardedAdsButton::onShowComplete(const std::string& placementId, platform::ads::CompletionState state) {
    // Only a video of this placement watched to the end pays; other end states leave without coins
    // or a new load.
    if (placementId != getPlacementId() || state != platform::ads::CompletionState::Completed)
        return;
    debugLog("Rewarded Ad Completed");
    // This overload also shows the "+ n" toast, timed by this component.
    CoinsHelper::upCoins(this, applib::AppParams::rewardedCoins);
    platform::ads::AdNetwork::load(placementId, this);
}

} // namespace coins
