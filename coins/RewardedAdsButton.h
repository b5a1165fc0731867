#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "platform/ads/AdNetwork.h"

#include <string>

namespace coins {

// Drives one "watch a video" button: asks the ad network for a rewarded video, lets the
// button be pressed only while one is ready, shows it on a press and pays
// AppParams::rewardedCoins through the purse when the network says it was watched to the
// end, then loads the next. A load or show that fails, or a skipped video, leaves the
// button off until the screen is built again. Sits on the button's own object; the
// network's answers come on the main thread and are dropped once this is destroyed.
class RewardedAdsButton final : public engine::Component,
                                public platform::ads::LoadListener,
                                public platform::ads::ShowListener {
public:
    engine::Ref<engine::ui::Button> _showAdButton; // found on this object when created
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOsAdUnitId = "Rewarded_iOS";

    void awake() override;
    void onDestroy() override;

    void LoadAd();
    void ShowAd();

    void onAdLoaded(const std::string& placementId) override;
    void onAdFailedToLoad(const std::string& placementId, platform::ads::LoadError error,
                          const std::string& message) override;
    void onShowFailure(const std::string& placementId, platform::ads::ShowError error,
                       const std::string& message) override;
    void onShowStart(const std::string&) override {}
    void onShowClick(const std::string&) override {}
    void onShowComplete(const std::string& placementId, platform::ads::CompletionState state) override;

private:
    [[nodiscard]] std::string getPlacementId() const;

    bool m_showAttached = false;
};

} // namespace coins
