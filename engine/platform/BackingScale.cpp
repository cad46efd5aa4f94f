#include "engine/platform/BackingScale.h"

#include <algorithm>

namespace engine {

void BackingScale::SetDeviceRatio(double device) {
    if (device <= 0 || device == device_) return;
    device_ = device;
    ratio_ = device;
    windowTime_ = 0;
    windowFrames_ = 0;
    roomFor_ = 0;
    wait_ = kFirstWait;
    justStepped_ = false;
}

void BackingScale::AddFrame(double seconds) {
    if (device_ <= 0) return;
    // A hidden tab or a debugger stop is no frame time: it says nothing about the drawing.
    if (seconds <= 0 || seconds > 0.5) return;
    windowTime_ += seconds;
    ++windowFrames_;
    if (windowTime_ < kWindowSeconds) return;
    const double average = windowTime_ / windowFrames_;
    windowTime_ = 0;
    windowFrames_ = 0;
    EndWindow(average);
}

void BackingScale::EndWindow(double average) {
    if (average > kLongFrame) {
        roomFor_ = 0;
        if (justStepped_) wait_ *= 2;  // the step up did not hold
        justStepped_ = false;
        ratio_ = std::max(floor(), ratio_ * kStep);
        return;
    }
    justStepped_ = false;
    if (average > kRoomyFrame || ratio_ >= device_) {
        roomFor_ = 0;
        return;
    }
    roomFor_ += kWindowSeconds;
    if (roomFor_ < wait_) return;
    roomFor_ = 0;
    ratio_ = std::min(device_, ratio_ / kStep);
    justStepped_ = true;
}

}  // namespace engine
