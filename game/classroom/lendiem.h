#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"

namespace game {

// Shared by the two score pop-ups: a points sprite (a child of this object) shown when something
// tagged "le" touches this object's trigger. The component sits two levels below its character and
// mirrors the sprite with the character, so the points are never drawn mirrored on screen.
class PopupBase : public engine::Behaviour {
public:
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    static constexpr float kPopupScale = 2.5f;

protected:
    explicit PopupBase(const char* spriteChild) : spriteChild_(spriteChild) {}
    engine::GameObject* Sprite();

private:
    const char* spriteChild_;
    engine::Ref<engine::GameObject> sprite_;
};

// A student's pop-up, sprite child "diem1", drawn on sorting layer "2".
class lendiem : public PopupBase {
public:
    lendiem() : PopupBase("diem1") {}
    void Start() override;
    static constexpr const char* kSortingLayer = "2";
};

// The male teacher's pop-up, sprite child "diem2"; its layer is left as the scene sets it.
class lendiem_thaygiao : public PopupBase {
public:
    lendiem_thaygiao() : PopupBase("diem2") {}
};

}  // namespace game
