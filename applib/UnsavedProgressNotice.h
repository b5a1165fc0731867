#pragma once

#include "engine/Component.h"

namespace applib {

// Tells the player, once per run, that this run's progress cannot be kept: a store went on
// in memory because its file could not be written (a full disk, a read-only folder). Every
// scene carries one; it waits for any other toast to go, so the notice is never dropped.
class UnsavedProgressNotice final : public engine::Component {
public:
    static constexpr float kToastSeconds = 4.0f;

    void fixedUpdate() override;
};

} // namespace applib
