#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"
#include "game/scenes/Scenery.h"

namespace engine {
struct AudioClip;
class AudioSource;
class BoxCollider2D;
class Image;
class SpriteRenderer;
}  // namespace engine

// What the game scene's boards on the camera share, the dialogs and the end screen alike: their
// depths and canvas orders, and the few world pieces they are made of.
namespace game::boards {

// The view is 20 world units high and the canvas 720 units: 36 canvas units a world unit.
inline constexpr float kCanvasPerWorld = 36;

// Depths in the camera's space (the camera is at z -10): HUD buttons, dialogs and the end screen
// lie in front of everything in the corridor, so a press on them never reaches a charm zone.
inline constexpr float kHudZ = 2;
inline constexpr float kDialogZ = 1;
inline constexpr float kEndScreenZ = 3;
inline constexpr float kInFront = -0.1f;  // a button in front of the cover it sits on

// Canvases over the game's own (order 0): the end screen's banners, the boards, then the black
// cover on top.
inline constexpr int kBannerCanvasOrder = 5;
inline constexpr int kBoardCanvasOrder = 30;
inline constexpr int kCoverCanvasOrder = 100;

engine::GameObject* Child(engine::Transform* parent, const std::string& name, engine::Vector3 local = {},
                          bool active = true);
// A plain shape on the camera's "Foreground" layer.
engine::SpriteRenderer* Sprite(engine::GameObject* go, scenery::Shape shape, engine::Vector2 size, engine::Color color,
                               int order);
engine::BoxCollider2D* Collider(engine::GameObject* go, engine::Vector2 size);
// A drawn panel behind a board's contents; whether the art is there decides the words' colour.
bool SkinPanel(engine::Image* image, const char* sprite);
// A sprite button on the camera: the pill (or the plain placeholder) with an icon at its left;
// returns whether the art is on.
bool SkinSpriteButton(engine::GameObject* button, const char* pill, const char* icon, engine::Vector2 size, int order);
engine::AudioSource* Sound(engine::GameObject* go, std::shared_ptr<engine::AudioClip> clip);
// Bursts that bloom and fade one after another while their object shows; `period` is one bloom.
void Bloom(engine::GameObject* holder, const std::vector<engine::SpriteRenderer*>& bursts, float period);

}  // namespace game::boards
