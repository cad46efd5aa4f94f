#pragma once
#include <string>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"

// The small steps every scene builder repeats: a named child, a plain sprite, a box collider.
namespace game::kit {

inline engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vector3 local = {},
                                 bool active = true) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().localPosition = local;
    go->SetActive(active);
    return go;
}

// A plain-coloured sprite of `size` world units; the art, when it loads, replaces the colour.
inline engine::SpriteRenderer* Paint(engine::GameObject* go, engine::Vector2 size, engine::Color color,
                                     const char* sortingLayer, int order = 0) {
    auto* r = go->AddComponent<engine::SpriteRenderer>();
    r->size = size;
    r->color = color;
    r->sortingLayerName = sortingLayer;
    r->sortingOrder = order;
    return r;
}

inline engine::BoxCollider2D* Box(engine::GameObject* go, engine::Vector2 size, bool trigger, engine::Vector2 offset = {}) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->size = size;
    c->offset = offset;
    c->isTrigger = trigger;
    return c;
}

}  // namespace game::kit
