#pragma once

#include "engine/Component.h"

namespace applib {

// Tells the player, once per run each, that their saved progress could not be read and was
// kept aside (a damaged store file moved aside at the start), and that this run's progress
// cannot be kept (a store went on in memory because its file could not be written: a full
// disk, a read-only folder). Every scene carries one; it waits for any other toast to go,
// so no notice is ever dropped.
class UnsavedProgressNotice final : public engine::Component {
public:
    static constexpr float kToastSeconds = 4.0f;

    void fixedUpdate() override;
};

} // namespace applib
