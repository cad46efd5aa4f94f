#include "app/SelfPlay.h"

#include <cmath>
#include <string>

#include "engine/frame/Time.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/charm/enemy.h"
#include "game/core/click.h"
#include "game/core/lentim.h"
#include "game/core/load_diem.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vector2;

bool OnScreen(Vector2 p) {
    return p.x > 20 && p.y > 20 && p.x < engine::Screen::width - 20 && p.y < engine::Screen::height * 0.8f;
}

// The charm zone of a student or teacher that is on screen and nearest the character.
GameObject* NearestTarget(engine::Camera& cam, float playerX, Vector2& screen) {
    GameObject* best = nullptr;
    float bestDistance = 1e9f;
    for (engine::Collider2D* col : engine::Collider2D::all()) {
        if (!col->alive() || !col->enabled() || !col->gameObject().activeInHierarchy()) continue;
        GameObject& zone = col->gameObject();
        if (zone.name != "vung_quyenru" || !zone.GetComponent<game::enemy>()) continue;
        engine::Transform* carrier = zone.transform().parent();
        if (carrier && carrier->gameObject().CompareTag("girls")) continue;
        Vector2 c = col->worldCenter();
        engine::Vector3 s = cam.WorldToScreenPoint({c.x, c.y, 0});
        if (!OnScreen({s.x, s.y})) continue;
        float d = std::fabs(c.x - playerX);
        if (d < bestDistance) {
            bestDistance = d;
            best = &zone;
            screen = {s.x, s.y};
        }
    }
    return best;
}

int Followers() {
    GameObject* row = GameObject::Find("nhanvat/nv/aa");
    return row ? row->transform().childCount() : 0;
}

}  // namespace

void SelfPlay::Press(Vector2 screen) {
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, screen});
    down_ = true;
}

void SelfPlay::Release() {
    if (!down_) return;
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, engine::Input::mousePosition().xy()});
    down_ = false;
}

std::string SelfPlay::Summary() const {
    std::string rank = "?";
    if (GameObject* r = GameObject::Find("txtRank"))
        if (auto* t = r->GetComponent<engine::Text>()) rank = t->text;
    return "self-play: score " + std::to_string(game::load_diem::tongdiem) + ", best " +
           std::to_string(game::load_diem::highestScore) + ", rank " + rank + ", hearts " +
           std::to_string(game::lentim::count) + ", followers " + std::to_string(Followers());
}

void SelfPlay::Input() {
    if (finished_) return;
    auto scene = engine::SceneManager::GetActiveScene();
    if (scene.buildIndex != 1) {
        // The autopilot plays the main game; from anywhere else it goes there.
        if (!engine::SceneManager::HasPendingLoad() && engine::Time::frameCount > 30) engine::SceneManager::LoadScene(1);
        return;
    }
    auto* hearts = game::lentim::instance.get();
    if (hearts && hearts->isShowingEndgame) {
        Release();
        // Let the end screen settle (rank, board) before reporting.
        if (++endFrames_ == 180) finished_ = true;
        return;
    }
    PlayGame();
}

void SelfPlay::PlayGame() {
    engine::Camera* cam = engine::Camera::main();
    GameObject* player = GameObject::FindWithTag("Player");
    if (!cam || !player) return;
    ++framesInMode_;
    const float px = player->transform().position().x;
    switch (mode_) {
        case Mode::Walk: {
            Vector2 target;
            if (framesInMode_ > 20 && game::click::canMove && NearestTarget(*cam, px, target)) {
                Release();
                Press(target);
                mode_ = Mode::Hold;
                framesInMode_ = 0;
                return;
            }
            // Hold the pointer ahead of the character; turn at the corridor ends.
            if (px > 60) walkDirection_ = -1;
            if (px < -60) walkDirection_ = 1;
            engine::Vector3 ahead = cam->WorldToScreenPoint({px + 7 * walkDirection_, player->transform().position().y, 0});
            if (!down_) Press({ahead.x, ahead.y});
            else engine::Input::Queue({engine::InputEvent::Kind::PointerMove, {ahead.x, ahead.y}});
            return;
        }
        case Mode::Hold:
            if (game::enemy::xxx) {
                mode_ = Mode::Contest;
                framesInMode_ = 0;
                return;
            }
            if (framesInMode_ > 80 || !game::lentim::kiemtra_scale_traitim) {
                Release();
                mode_ = Mode::Walk;
                framesInMode_ = 0;
            }
            return;
        case Mode::Contest:
            if (!game::enemy::xxx || framesInMode_ > 400) {
                Release();
                mode_ = Mode::Walk;
                framesInMode_ = 0;
                return;
            }
            // A tap every fourth frame, well inside the screen's middle.
            if (framesInMode_ % 4 == 0) Press({engine::Screen::width * 0.5f, engine::Screen::height * 0.4f});
            else if (framesInMode_ % 4 == 2) Release();
            return;
    }
}

}  // namespace app
