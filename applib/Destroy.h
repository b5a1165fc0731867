#pragma once

#include "engine/Component.h"
#include "engine/Sequence.h"

namespace applib {

// A component that removes itself from its object seconds of game time after it starts;
// the object stays. A component built on it ends itself the same way, after ending() has
// let it wind up what it holds.
class Destroy : public engine::Component {
public:
    float seconds = 0;

    void start() override;

protected:
    // Runs once the wait is over, right before the removal; nothing here.
    virtual void ending() {}

private:
    engine::Sequence destroy();
};

} // namespace applib
