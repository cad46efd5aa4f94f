#include "app/SelfPlay.h"

#include <cmath>
#include <random>
#include <string>

#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/HouseAds.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/core/GameManager.h"
#include "game/core/click.h"
#include "game/core/len_xuong.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"
#include "game/frontend/GameMenu.h"
#include "game/scenes/Dialogs.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vector2;
using K = engine::InputEvent::Kind;

constexpr int kMenuScene = 0, kGameScene = 1, kTutorialScene = 2;
// A player takes a moment to read a screen before pressing on it.
constexpr int kReadingFrames = 40;
// The end screen's rank and board fill in shortly after it opens.
constexpr int kEndScreenFrames = 150;
constexpr float kSameFloor = 4;
constexpr float kCorridorTurn = 60;

bool OnScreen(Vector2 p) {
    return p.x > 20 && p.y > 20 && p.x < engine::Screen::width - 20 && p.y < engine::Screen::height * 0.8f;
}

std::optional<Vector2> ScreenPoint(engine::Camera& cam, const GameObject& go) {
    auto* col = go.GetComponent<engine::Collider2D>();
    Vector2 c = col ? col->worldCenter() : go.transform().position().xy();
    engine::Vector3 s = cam.WorldToScreenPoint({c.x, c.y, 0});
    if (!OnScreen({s.x, s.y})) return std::nullopt;
    return Vector2{s.x, s.y};
}

bool Usable(const engine::Collider2D* col) {
    return col->alive() && col->enabled() && col->gameObject().activeInHierarchy();
}

// The charm zone of a student or teacher that is on screen and nearest the character.
GameObject* NearestTarget(engine::Camera& cam, float playerX, Vector2& screen) {
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (engine::Collider2D* col : engine::Collider2D::all()) {
        if (!Usable(col)) continue;
        GameObject& zone = col->gameObject();
        if (zone.name != "vung_quyenru" || !zone.GetComponent<game::enemy>()) continue;
        engine::Transform* carrier = zone.transform().parent();
        if (carrier && carrier->gameObject().CompareTag("girls")) continue;
        auto at = ScreenPoint(cam, zone);
        if (!at) continue;
        float d = std::fabs(col->worldCenter().x - playerX);
        if (d < bestDistance) {
            bestDistance = d;
            best = &zone;
            screen = *at;
        }
    }
    return best;
}

// The nearest heart pick-up on the character's floor within reach, or null.
GameObject* NearestHeart(engine::Vector3 player) {
    GameObject* best = nullptr;
    float bestDistance = 25;
    for (engine::Collider2D* col : engine::Collider2D::all()) {
        if (!Usable(col)) continue;
        GameObject& go = col->gameObject();
        if (!go.CompareTag("tim") && !go.CompareTag("suppertim")) continue;
        Vector2 c = col->worldCenter();
        if (std::fabs(c.y - player.y) > kSameFloor) continue;
        float d = std::fabs(c.x - player.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = &go;
        }
    }
    return best;
}

// A stair of the character's floor, up where there is one, else down.
GameObject* FloorStair(engine::Vector3 player) {
    GameObject* down = nullptr;
    for (engine::Collider2D* col : engine::Collider2D::all()) {
        if (!Usable(col)) continue;
        GameObject& go = col->gameObject();
        if (go.name == game::len_xuong::kPlayName || !go.GetComponent<game::len_xuong>()) continue;
        if (std::fabs(col->worldCenter().y - player.y) > kSameFloor) continue;
        if (go.name.rfind("len", 0) == 0) return &go;
        down = &go;
    }
    return down;
}

int Followers() {
    GameObject* row = GameObject::Find("nhanvat/nv/aa");
    return row ? row->transform().childCount() : 0;
}

}  // namespace

engine::GameObject* KeptFind::operator()() {
    const bool still = kept_ && version_ == engine::World::hierarchyVersion() &&
                       (!some_ || (found_ && found_->name == name_ && found_->activeInHierarchy()));
    if (!still) {
        found_ = GameObject::Find(name_);
        some_ = found_.get() != nullptr;
        version_ = engine::World::hierarchyVersion();
        kept_ = true;
    }
    return found_.get();
}

SelfPlay::SelfPlay(uint32_t seed) {
    std::mt19937 draw(seed);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(draw); };
    lookFrames_ = between(10, 60);
    holdFrames_ = between(60, 120);
    tapEvery_ = between(3, 6);
    framesPerFloor_ = 60 * between(28, 45);
    walkDirection_ = between(0, 1) ? 1.f : -1.f;
}

void SelfPlay::Press(Vector2 screen) {
    engine::Input::Queue({K::PointerDown, screen});
    down_ = true;
}

void SelfPlay::Release() {
    if (!down_) return;
    engine::Input::Queue({K::PointerUp, engine::Input::mousePosition().xy()});
    down_ = false;
}

void SelfPlay::Switch(Mode mode) {
    mode_ = mode;
    framesInMode_ = 0;
}

// A press on the UI element and its release on the next frame, as a click is.
bool SelfPlay::ClickElement(const char* name) {
    auto at = engine::UI::FindElement(name);
    if (!at) return false;
    Release();
    Press(*at);
    tapped_ = true;
    return true;
}

bool SelfPlay::PressObject(GameObject& go, engine::Camera& cam) {
    auto at = ScreenPoint(cam, go);
    if (!at) return false;
    Release();
    Press(*at);
    tapped_ = true;
    return true;
}

std::string SelfPlay::Summary() const {
    std::string rank = "?";
    if (GameObject* r = GameObject::Find("txtRank"))
        if (auto* t = r->GetComponent<engine::Text>()) rank = t->text;
    return std::string("self-play: mode ") + (game::GameMenu::modeEndLess ? "endless" : "normal") + ", score " +
           std::to_string(game::load_diem::tongdiem) + ", best " + std::to_string(game::load_diem::highestScore) +
           ", rank " + rank + ", length " + std::to_string(static_cast<int>(std::lround(gameLength_))) + " s, hearts " +
           std::to_string(game::lentim::count) + ", followers " + std::to_string(Followers());
}

void SelfPlay::Input() {
    if (finished_) return;
    if (tapped_) {
        Release();
        tapped_ = false;
        return;
    }
    const int scene = engine::SceneManager::GetActiveScene().buildIndex;
    if (scene != lastScene_) {
        lastScene_ = scene;
        framesInScene_ = 0;
        down_ = false;
        Switch(Mode::Walk);
    }
    ++framesInScene_;
    // A video or an interstitial plays to its end on its own; a player just watches.
    if (engine::HouseAds::isShowingFullScreen() || engine::SceneManager::HasPendingLoad()) {
        Release();
        return;
    }
    if (scene == kMenuScene) return PlayMenu();
    if (scene != kGameScene && scene != kTutorialScene) return;
    if (framesInScene_ < kReadingFrames) return;
    if (AnswerDialogs()) return;
    if (scene == kTutorialScene) {
        // The tutorial ends on its let-go button, which opens the game.
        engine::Camera* cam = engine::Camera::main();
        if (GameObject* letGo = letGo_(); letGo && cam && framesInMode_ > kReadingFrames) {
            if (PressObject(*letGo, *cam)) return;
        }
    }
    PlayGame();
}

void SelfPlay::PlayMenu() {
    if (framesInScene_ < kReadingFrames) return;
    // Play opens the mode panel; the normal mode starts the game (or, on a fresh install, the tutorial).
    if (normalButton_()) {
        if (++framesInMode_ > kReadingFrames) ClickElement("btnNormal");
        return;
    }
    framesInMode_ = 0;
    if (framesInScene_ % (2 * kReadingFrames) == 0) ClickElement("btnPlay");
}

// The continue offer and the leaderboard's name board; true while one of them is up.
bool SelfPlay::AnswerDialogs() {
    if (continueBoard_()) {
        Release();
        if (++endFrames_ < kReadingFrames) return true;
        // The first offer is worth a video; later ones are declined once "No thanks" shows.
        if (offersAnswered_ == 0 && ClickElement(game::kWatchButton)) {
            ++offersAnswered_;
            endFrames_ = 0;
        } else if (offersAnswered_ > 0 && ClickElement(game::kNoThanksButton)) {
            ++offersAnswered_;
            endFrames_ = 0;
        }
        return true;
    }
    if (nameBoard_()) {
        Release();
        ++endFrames_;
        if (endFrames_ == kReadingFrames) {
            ClickElement(game::GameManager::kNameField);
        } else if (endFrames_ == kReadingFrames + 10 && !nameTyped_) {
            engine::InputEvent typed{K::Text};
            typed.text = kPlayerName;
            engine::Input::Queue(typed);
            nameTyped_ = true;
        } else if (endFrames_ >= kReadingFrames + 20 && endFrames_ % kReadingFrames == 20) {
            ClickElement(game::kNameConfirmButton);
        }
        return true;
    }
    auto* hearts = game::lentim::instance.get();
    if (hearts && hearts->isShowingEndgame) {
        Release();
        if (gameLength_ == 0 && gameStart_ >= 0) gameLength_ = engine::Time::time - gameStart_;
        // The run ends once the end screen is up and settled.
        if (shareReplay_()) {
            if (++endFrames_ >= kEndScreenFrames) finished_ = true;
        } else {
            endFrames_ = 0;
        }
        return true;
    }
    endFrames_ = 0;
    return false;
}

void SelfPlay::PlayGame() {
    engine::Camera* cam = engine::Camera::main();
    GameObject* player = GameObject::FindWithTag("Player");
    if (!cam || !player) return;
    if (lastScene_ == kGameScene && gameStart_ < 0) gameStart_ = engine::Time::time;
    ++framesInMode_;
    const engine::Vector3 at = player->transform().position();
    ++framesOnFloor_;
    switch (mode_) {
        case Mode::Walk: {
            // Time for another floor: walk to the stair and press it once it is on screen.
            GameObject* stair = framesOnFloor_ > framesPerFloor_ ? FloorStair(at) : nullptr;
            if (stair && game::click::canMove) {
                // The floor changes under the character (it keeps its height), so the count
                // starts again from the press.
                if (PressObject(*stair, *cam)) {
                    framesOnFloor_ = 0;
                    return;
                }
                walkDirection_ = stair->transform().position().x > at.x ? 1.f : -1.f;
            } else {
                Vector2 target;
                if (framesInMode_ > lookFrames_ && game::click::canMove && NearestTarget(*cam, at.x, target)) {
                    Release();
                    Press(target);
                    Switch(Mode::Hold);
                    return;
                }
                if (GameObject* heart = NearestHeart(at)) walkDirection_ = heart->transform().position().x > at.x ? 1.f : -1.f;
                if (at.x > kCorridorTurn) walkDirection_ = -1;
                if (at.x < -kCorridorTurn) walkDirection_ = 1;
            }
            // Hold the pointer ahead of the character.
            engine::Vector3 ahead = cam->WorldToScreenPoint({at.x + 7 * walkDirection_, at.y, 0});
            if (!down_) Press({ahead.x, ahead.y});
            else engine::Input::Queue({K::PointerMove, {ahead.x, ahead.y}});
            return;
        }
        case Mode::Hold:
            if (game::enemy::xxx) return Switch(Mode::Contest);
            if (framesInMode_ > holdFrames_ || !game::lentim::kiemtra_scale_traitim) {
                Release();
                Switch(Mode::Walk);
            }
            return;
        case Mode::Contest:
            if (!game::enemy::xxx || framesInMode_ > 400) {
                Release();
                return Switch(Mode::Walk);
            }
            // Quick taps, well inside the screen's middle, each held for a frame or two.
            if (framesInMode_ % tapEvery_ == 0) Press({engine::Screen::width * 0.5f, engine::Screen::height * 0.4f});
            else if (framesInMode_ % tapEvery_ == tapEvery_ / 2) Release();
            return;
    }
}

}  // namespace app
