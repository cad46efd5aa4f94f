/*
 * Checks that a pointer capture withholds events from consumers while polling still sees them.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/Fixture.h"

using namespace engine;

namespace {

class PointerCaptureTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The capture refers to a local of the test body, so it is dropped here.
        Input::SetPointerCapture({});
        UninstallInput();
        EngineTest::TearDown();
    }
};

TEST_F(PointerCaptureTest, CaptureSkipsConsumersButPollingStillSeesThePress) {
    InstallInput();
    int dispatched = 0;
    int id = Input::AddPointerConsumer([&] { ++dispatched; });
    bool captured = true;
    Input::SetPointerCapture([&] { return captured; });
    Input::Queue({InputEvent::Kind::PointerDown, {10, 10}});
    Step();
    EXPECT_EQ(dispatched, 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    captured = false;
    // No new event is queued, yet the consumer runs once the capture lets go.
    Step();
    EXPECT_EQ(dispatched, 1);
    Input::RemovePointerConsumer(id);
}

}  // namespace
