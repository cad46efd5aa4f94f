/*
 * Builds the ad check scene in code: a camera, the DemoCtr object and a canvas with a title and
 * three buttons. Two buttons call the DemoCtr component for an interstitial or a reward video, and
 * the third loads scene 0. The component is created before the buttons because their handlers
 * capture a reference to it.
 */
#include "game/scenes/AdCheckScene.h"

#include "engine/base/Ref.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/scenes/Palette.h"
#include "game/scenes/Widgets.h"
#include "game/services/DemoCtr.h"

namespace game {

void BuildAdCheckScene() {
    using engine::GameObject;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>()->orthographicSize = 10;

    // The banner shows from the demo's first frame; each button asks the facade for one ad.
    engine::Ref<DemoCtr> demo(GameObject::Create("DemoCtr")->AddComponent<DemoCtr>());
    GameObject* canvas = widgets::Canvas("Canvas");
    engine::Transform* ui = &canvas->transform();
    widgets::TextNode(ui, "txtTitle", "Ad check", {0, 220}, {900, 80}, 56, palette::kGold);
    const engine::Vector2 centre{0.5f, 0.5f};
    // The handler outlives this function, so it holds a Ref by value and tests it at the press.
    widgets::Button(ui, "btnInter", centre, {0, 80}, {420, 90}, palette::kPink, "SHOW INTERSTITIAL", 26, [demo] {
        if (demo) demo->ShowInter();
    });
    widgets::Button(ui, "btnReward", centre, {0, -40}, {420, 90}, palette::kPink, "SHOW VIDEO", 26, [demo] {
        if (demo) demo->ShowReward();
    });
    widgets::Button(ui, "btnBack", centre, {0, -160}, {420, 90}, palette::kPlain, "MENU", 26,
                    [] { engine::SceneManager::LoadScene(0); });
}

}  // namespace game
