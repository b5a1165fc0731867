#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "engine/ui/Button.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace applib {

// The menu panel: panelDropdown moves between its raised end (UpPosY) and its lowered end
// (downPosY), local vertical positions in canvas units, at once or, with isMoviment, in a
// damped slide. isOpen is the toggle's state, true at start with the panel raised: the
// first MovePanel lowers it. The buttons below this object, at "VerticalLayout/ButtonShare",
// "ButtonRate", "ButtonSendMail", "ButtonMyAPPs", "ButtonAbout" and "ButtonLanguage", get
// their TextScript tags and their press actions when the component is created; each moves
// the panel first, then shares, rates, mails, lists the maker's apps, or shows the "Body"
// of the scene object "DialogAbout" or "DialogChangeLanguage". A button or dialog that is
// not there is skipped.
//
// The slide, each fixed step once it has begun: engine::smoothDamp toward the end isOpen
// names, smoothing time smoothTime, speed limit kMaxSpeed, and a step length of 1 per fixed
// step rather than the step's seconds: with the defaults about 49.5 units a step, 17 steps
// from end to end, never past the end. It goes on pulling in every later fixed step.
class ButtonDropdown final : public engine::Component {
public:
    static constexpr float kMaxSpeed = 500; // canvas units per step length

    engine::Ref<engine::GameObject> panelDropdown;
    bool isMoviment = false;
    std::int32_t downPosY = -725;
    std::int32_t UpPosY = 55;
    bool isOpen = false;
    engine::Vec2 upPos; // both ends, fixed at start from the panel's horizontal place then
    engine::Vec2 downPos;
    float delay = 0; // seconds of game time from a move to its slide
    bool move = false;
    float smoothTime = 0.1f;
    engine::Vec2 velocity;
    engine::Ref<engine::ui::Button> ButtonShare;
    engine::Ref<engine::ui::Button> ButtonRate;
    engine::Ref<engine::ui::Button> ButtonSendMail;
    engine::Ref<engine::ui::Button> ButtonMyAPPs;
    engine::Ref<engine::ui::Button> ButtonAbout;
    engine::Ref<engine::ui::Button> ButtonLanguage;

    void awake() override;
    void start() override;
    // Game time runs again on this screen, after a game screen may have paused it.
    void onEnable() override;
    void fixedUpdate() override;

    void MovePanel();
    // With isMoviment the toggle; otherwise hides the panel, the toggle left as it is.
    void closeMenu();

private:
    engine::Sequence iMove(float waitTime);
    engine::ui::Button* wire(std::string_view path, const char* tag, std::function<void()> job);
    static void showBody(std::string_view dialogName);
};

} // namespace applib
