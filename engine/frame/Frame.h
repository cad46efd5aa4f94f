#pragma once
#include <vector>

namespace engine {

// A part of the engine that takes its turn in the frame (physics, input, tweens, rendering, capture).
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void FixedStep() {}   // step 3, after FixedUpdate: trigger contacts
    virtual void Input() {}       // step 4
    virtual void Advance() {}     // step 6, after delayed calls and routines: tweens
    virtual void Render() {}      // step 8; a renderer calls Frame::DispatchOnGUI after its canvas
    virtual void EndOfFrame() {}  // step 9, after end-of-frame routines: capture
    virtual bool DispatchesOnGUI() const { return false; }
};

// The fixed order of one frame; see engine/README.md.
class Frame {
public:
    static void AddSystem(FrameSystem* system);
    static void RemoveSystem(FrameSystem* system);
    // Runs one whole frame for `realDeltaSeconds` of real time.
    static void Run(double realDeltaSeconds);
    static void DispatchOnGUI();
    // Back to frame zero: clocks, accumulator. Objects are the world's to reset.
    static void Reset();

private:
    static void StartAndUpdate();
    static inline std::vector<FrameSystem*> systems_;
    static inline double fixedAccumulator_ = 0;
};

}  // namespace engine
