// Which layer the back key closes: the one drawn on top of all that are up.
#include "platform/Overlay.h"

#include "Probe.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::GameObject;
using platform::overlay::ClosesOnBack;

// Builds layers on canvases of chosen sorting orders and presses back through closeTopmost(),
// which returns whether it found a layer to close. The log then tells which one it was.
class OverlayTest : public enginetest::EngineTest {
protected:
    // A layer named name under a canvas of that sorting order; closing it logs its name.
    GameObject* layer(const std::string& name, int sortingOrder, bool hideOnly = false) {
        GameObject* canvas = GameObject::create("Canvas" + name);
        canvas->addComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
        GameObject* o = GameObject::create(name, canvas);
        auto* closes = o->addComponent<ClosesOnBack>();
        if (!hideOnly)
            closes->close = [this, o] {
                log.push_back(o->name);
                // The layer has to take itself down here. A close action that left it active would
                // keep it topmost, and the next press would reach the same layer again.
                o->setActive(false);
            };
        return o;
    }
};

TEST_F(OverlayTest, NoLayerUpLeavesTheKeyToTheScreen) {
    load("S", [](engine::Scene&) { GameObject::create("Screen"); });
    EXPECT_FALSE(ClosesOnBack::closeTopmost());
}

TEST_F(OverlayTest, LayersCloseFromTheTopOneAPress) {
    load("S", [this](engine::Scene&) {
        layer("Video", 2000);
        layer("Dialog", 0);
        layer("Boards", 1000);
    });
    // The layers are created in the order Video, Dialog, Boards, so neither creation order nor its
    // reverse gives this sequence; only the sorting orders 2000, 1000, 0 do.
    for (const char* expected : {"Video", "Boards", "Dialog"}) {
        ASSERT_TRUE(ClosesOnBack::closeTopmost()) << expected;
        EXPECT_EQ(take(), enginetest::Log{expected});
    }
    EXPECT_FALSE(ClosesOnBack::closeTopmost()) << "all closed";
}

TEST_F(OverlayTest, OnOneCanvasTheLaterLayerIsOnTop) {
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    load("S", [&](engine::Scene&) {
        GameObject* canvas = GameObject::create("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        first = GameObject::create("First", canvas);
        first->addComponent<ClosesOnBack>();
        second = GameObject::create("Second", canvas);
        second->addComponent<ClosesOnBack>();
    });
    // Both layers share one canvas and so one sorting order. The tie goes to the later sibling,
    // which is drawn over the earlier one.
    ASSERT_TRUE(ClosesOnBack::closeTopmost());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf()) << "without a close action the layer is hidden";
    ASSERT_TRUE(ClosesOnBack::closeTopmost());
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(OverlayTest, HiddenAndDepartingLayersAreNotUp) {
    GameObject* hidden = nullptr;
    GameObject* going = nullptr;
    load("S", [&](engine::Scene&) {
        layer("Under", 0);
        hidden = layer("Hidden", 500);
        going = layer("Going", 900);
    });
    hidden->setActive(false);
    // The canvas is destroyed, not the layer itself, and no frame runs before the key press. A
    // layer whose parent is on its way out must already be passed over, so "Under" at order 0 wins
    // against 500 and 900.
    GameObject::destroy(going->parent());
    ASSERT_TRUE(ClosesOnBack::closeTopmost());
    EXPECT_EQ(take(), enginetest::Log{"Under"});
}

} // namespace
