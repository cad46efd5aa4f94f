#pragma once
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
}

namespace game {

class click;

// The character's hearts, on its body "nv": the heart icons, the drains, heart pick-ups, the female
// teacher's strike, the boost period at ten hearts, the continue offer, the time-up bonus and,
// last, the end screen.
class lentim : public engine::Behaviour {
public:
    static inline engine::Ref<lentim> instance;
    static inline int count = 3;                       // full hearts; below 0 they are gone
    static inline bool kt_lenthan = false;             // the boost period is running
    static inline float time_scale_traitim = 1;        // the fill of the heart being drained
    static inline bool kiemtra_scale_traitim = false;  // a flirt (or the time-up bonus) is draining

    // The heart icons, each named prefix "_" number; the number says which heart it shows. The
    // time-up bonus watches the first one, so it must be heart 0.
    std::vector<engine::Ref<engine::GameObject>> tim_hien;
    bool isWin = false;                               // the boost period was reached in this game
    engine::Vector3 mousePos{};                       // kept for scenes that set it; unused
    engine::Ref<engine::GameObject> gv;               // kept for scenes that set it; unused
    engine::Ref<engine::GameObject> mainCam;          // the camera object
    engine::Ref<engine::GameObject> GameOver;         // the defeat banner
    engine::Ref<engine::GameObject> Victory;          // the victory banner
    engine::Ref<engine::GameObject> _lenthan;         // the boost effect of the first 3 s, with a sound
    engine::Ref<engine::GameObject> toehong;          // the character's glow
    engine::Ref<engine::GameObject> nhac_lenthan;     // the boost music
    engine::Ref<engine::GameObject> txtShareReplay;   // the end screen's share and replay texts
    engine::Ref<engine::GameObject> diem_tim;         // the hearts display, with "time_lenthan"
    bool isUpDown = false;                            // the camera and the hearts display stand still

private:
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::GameObject> nhacnen;

public:
    float isHard = 1;             // the floor's difficulty, set by the stairs
    float Xscore = 1;             // the floor's score multiplier, set by the stairs
    bool isEndGame = false;       // the game is over or is ending
    bool isShowingEndgame = false;
    bool isShownContinue = false; // the continue offer is out, or must not be made
    bool isHit = false;           // struck by the female teacher, waiting to stand up

    static constexpr int kFrameRate = 60;
    // Drain per second of the heart in use: while charming, and always in endless mode.
    static constexpr float kFlirtDrain = 0.2f;
    static constexpr float kEndlessDrain = 0.04f;
    // Points per frame while the time-up bonus turns the hearts left into score.
    static constexpr int kTimeUpPointsPerFrame = 10;
    static constexpr int kHeartPoints = 1500;
    static constexpr int kSuperHeartPoints = 60000;
    // Collecting more super hearts than this shows the fireworks and, in a normal game, ends it.
    static constexpr int kSuperHeartsToEnd = 2;
    static constexpr float kSuperHeartEndAfter = 3;
    static constexpr float kStandUpAfter = 2;
    static constexpr float kPickupGoesAfter = 0.2f;
    static constexpr float kHeartHintSeconds = 5;
    // The boost period: reached at this many hearts, it pays a bonus and puts the hearts back.
    static constexpr int kBoostHearts = 10;
    static constexpr int kBoostPoints = 10000;
    static constexpr int kHeartsAfterBoost = 3;
    static constexpr float kBoostEffectSeconds = 3;
    static constexpr float kBoostMusicSeconds = 30;
    // What a watched continue video gives back.
    static constexpr int kContinueHearts = 3;
    static constexpr float kContinueSeconds = 60;
    static constexpr float kEndlessContinueSeconds = 1e10f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // The controller's answer to the continue offer.
    void OnWatchVideoSuccess();
    void OnWatchVideoFail();

    // The end screen (lentim_end.cpp).
    void EndGame();
    void Rank();
    void ShowListScore();

    // The one-time hint about hearts.
    void ShowTextHeart();
    // Stands up after the female teacher's strike, if the game goes on.
    void chamtre();
    // The boost period; started by every trigger contact and over at once below ten hearts.
    engine::Routine lenthan();
    engine::Routine destroy_traitim(engine::Ref<engine::GameObject> o);

private:
    // One frame of the hearts, up to the drawing of the icons.
    void Advance();
    void ShowContinue();
    void DrainBy(float amount);
    void DrawIcons();
    void SetCollider(bool on);
    click* Steering() const;
    engine::GameObject* DisplayPart(const char* name) const;

    int countSupperHeart = 0;
    // Each icon's number as read from its name, kept with that name (an empty name has none):
    // the icons are drawn every frame and their names hardly ever change.
    struct IconNumberOf {
        std::string name;
        bool numbered = false;
        int number = 0;
    };
    std::vector<IconNumberOf> iconNumbers_;
};

}  // namespace game
