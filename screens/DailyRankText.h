#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "platform/gameservices/OnlineServices.h"

#include <cstdint>
#include <string>

namespace screens {

// The player's rank on a day's board of the online service, in its label: "Loading…" from
// start until the service answers, then the rank and the players of the day, a prompt to
// solve the day when the player has no time on it, or that the service cannot be reached;
// read again once what the outbox held at start has reached the service.
// Placed only where a service is configured. Main thread only.
class DailyRankText final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> TextRank; // set where the scene places it
    std::int64_t day = 0;

    void start() override;

    // What the label says once the answer has come, in the game's language.
    [[nodiscard]] static std::string textOf(const platform::gameservices::OnlineServices::DailyRank& rank);

private:
    void load();
};

} // namespace screens
