#pragma once

namespace engine {

// How many canvas pixels the game draws per CSS pixel. It starts at the device's pixel ratio, so
// text is sharp, steps down while frames run long and steps back up when there has been room for
// a while. A step up that makes frames run long again is undone, and the next try waits twice as
// long, so the ratio settles instead of swinging.
class BackingScale {
public:
    static constexpr double kLongFrame = 1.0 / 50;     // a window averaging slower than 50 fps runs long
    static constexpr double kRoomyFrame = 1.0 / 57;    // averaging 57 fps or better has room
    static constexpr double kWindowSeconds = 1.0;      // frame times are averaged over this much time
    static constexpr double kStep = 0.8;               // each step down multiplies the ratio by this
    static constexpr double kFirstWait = 4.0;          // seconds of room before a first step up

    double ratio() const { return ratio_; }
    double deviceRatio() const { return device_; }
    // The lowest ratio it steps down to: one canvas pixel per CSS pixel, or the device's own below that.
    double floor() const { return device_ < 1 ? device_ : 1; }

    // A new device ratio (the page moved to another screen, or zoomed) starts afresh from it.
    void SetDeviceRatio(double device);
    // One frame's real time in seconds.
    void AddFrame(double seconds);

private:
    void EndWindow(double average);

    double device_ = 0;
    double ratio_ = 1;
    double windowTime_ = 0;
    int windowFrames_ = 0;
    double roomFor_ = 0;      // seconds of roomy windows in a row
    double wait_ = kFirstWait;
    bool justStepped_ = false;  // the last change was a step up, still on trial
};

}  // namespace engine
