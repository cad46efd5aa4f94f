#include "game/core/camera.h"

#include "game/core/lentim.h"

namespace game {

void camera::Update() {
    // The hearts component detaches the view at special zones and at the end of the game.
    if (lentim::instance && lentim::instance->isUpDown) return;
    if (!nhanvat) return;
    const engine::Vector3 target = nhanvat->transform().position();
    transform().SetPosition({target.x, target.y, kDepth});
    if (diemTim) {
        engine::Transform& hearts = diemTim->transform();
        hearts.SetPosition({target.x, hearts.position().y, 0});
    }
}

}  // namespace game
