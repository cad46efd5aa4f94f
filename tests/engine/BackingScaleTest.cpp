#include <gtest/gtest.h>

#include "engine/platform/BackingScale.h"

using namespace engine;

namespace {

// `seconds` (whole) of frames, each `frame` long; the frame times are exact in binary, so every
// second closes one averaging window exactly.
void Play(BackingScale& scale, double frame, int seconds) {
    const int perSecond = static_cast<int>(1 / frame);
    for (int i = 0; i < seconds * perSecond; ++i) scale.AddFrame(frame);
}

constexpr double k60 = 1.0 / 64, k30 = 1.0 / 32;  // near 60 and 30 frames a second

}  // namespace

TEST(BackingScaleTest, StartsAtTheDeviceRatioAndHoldsItWhileFramesKeepUp) {
    BackingScale scale;
    scale.SetDeviceRatio(3);
    EXPECT_DOUBLE_EQ(scale.ratio(), 3);
    Play(scale, k60, 20);
    EXPECT_DOUBLE_EQ(scale.ratio(), 3);
}

TEST(BackingScaleTest, StepsDownWhileFramesRunLongButNotBelowOnePixelPerCssPixel) {
    BackingScale scale;
    scale.SetDeviceRatio(3);
    Play(scale, k30, 1);
    EXPECT_DOUBLE_EQ(scale.ratio(), 3 * BackingScale::kStep);
    Play(scale, k30, 30);
    EXPECT_DOUBLE_EQ(scale.ratio(), 1);
    // A device below one keeps its own ratio as the floor.
    BackingScale low;
    low.SetDeviceRatio(0.75);
    Play(low, k30, 10);
    EXPECT_DOUBLE_EQ(low.ratio(), 0.75);
}

TEST(BackingScaleTest, StepsBackUpWhenThereIsRoomAndBacksOffWhenTheStepDoesNotHold) {
    BackingScale scale;
    scale.SetDeviceRatio(2);
    Play(scale, k30, 1);
    const double down = scale.ratio();
    ASSERT_LT(down, 2);
    // Room for less than the first wait: no change yet; after it, one step up.
    Play(scale, k60, static_cast<int>(BackingScale::kFirstWait) - 1);
    EXPECT_DOUBLE_EQ(scale.ratio(), down);
    Play(scale, k60, 1);
    EXPECT_DOUBLE_EQ(scale.ratio(), 2);
    // The step up ran long: undone, and the next try waits twice as long.
    Play(scale, k30, 1);
    EXPECT_DOUBLE_EQ(scale.ratio(), down);
    Play(scale, k60, static_cast<int>(BackingScale::kFirstWait) + 1);
    EXPECT_DOUBLE_EQ(scale.ratio(), down);
    Play(scale, k60, static_cast<int>(BackingScale::kFirstWait) + 3);
    EXPECT_DOUBLE_EQ(scale.ratio(), 2);
}

TEST(BackingScaleTest, IgnoresStallsAndStartsAfreshOnANewDeviceRatio) {
    BackingScale scale;
    scale.SetDeviceRatio(3);
    // A hidden tab's gap between frames says nothing about drawing.
    for (int i = 0; i < 5; ++i) scale.AddFrame(2.0);
    EXPECT_DOUBLE_EQ(scale.ratio(), 3);
    Play(scale, k30, 1);
    ASSERT_LT(scale.ratio(), 3);
    scale.SetDeviceRatio(2);
    EXPECT_DOUBLE_EQ(scale.ratio(), 2);
}
