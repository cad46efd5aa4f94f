#pragma once
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

class enemy;

// The contest meter on a charm target's "set"/"quyenru". Its bar "quyrnru_1" holds the meter's
// value in its x scale: it drains on its own every 0.25 s, each tap pushes it up, and reaching 0
// loses the contest, 1 wins it. Nothing runs by itself: the target calls getSize and run when the
// contest opens and run2 or run3 once per frame in which a press begins.
class time_click : public engine::Behaviour {
public:
    bool im_cum = false;              // raised by the target when a contest opens; nothing reads it
    float times = 0;                  // the contest's length in seconds, handed over by the target
    engine::Ref<engine::GameObject> abc;  // the bar, looked up again by every operation

    static constexpr const char* kBar = "quyrnru_1";
    static constexpr float kDrainEvery = 0.25f;
    // Where the bar stands again after a lost or broken-off contest.
    static constexpr float kRestValue = 0.4f;
    // One tap's strength, against a student and against the male teacher.
    static constexpr float kTapStudent = 3, kTapTeacher = 0.1f;
    static constexpr float kBoostTapStudent = 5, kBoostTapTeacher = 6;
    static constexpr int kTapScore = 3;
    static constexpr int kBoostTapScore = 10;  // times the floor multiplier's whole part
    static constexpr int kTutorialScene = 2;

    // Reads the bar's start value and works out one drain step.
    void getSize();
    // One drain step; schedules the next one while the bar is strictly between 0 and 1.
    void run();
    // A tap outside the boost period.
    void run2();
    // A tap during the boost period: stronger, scored by the floor, and it fills the heart too.
    void run3();

    // Back to how a fresh target has it; also drops a drain step still waiting, so a contest that
    // was broken off cannot be decided later by its old drain.
    void ResetForNextContest();

private:
    engine::GameObject* Bar();
    enemy* Owner() const;
    void Tap(float studentFactor, float teacherFactor, int score);
    void SetBar(float x);

    float xScale = 0;    // the bar as last read
    float valScale = 0;  // one drain step
};

}  // namespace game
