#pragma once
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"

namespace engine {
class Image;
class Text;
enum class TextAnchor;
}  // namespace engine

namespace game::widgets {

// Builders shared by the front-end scenes (menu, tutorial, schoolyard): UI pieces with the game's
// look, the music object and labels pinned over world objects.

// Canvas units per world unit for a camera of orthographic size 10 (the canvas is 720 units high).
inline constexpr float kCanvasPerWorld = 720.f / 20.f;

// A screen-space canvas; later sorting orders draw on top.
engine::GameObject* Canvas(const std::string& name, int sortingOrder = 0, engine::Transform* parent = nullptr);
// A UI object at `position` from its anchor point (pivot at its centre).
engine::GameObject* Node(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
// A UI object covering its parent.
engine::GameObject* Fill(engine::Transform* parent, const std::string& name);
engine::Text* Label(engine::GameObject* go, const std::string& text, int size, engine::Color color,
                    engine::TextAnchor alignment, bool bold = true);
// A rounded panel (no press target unless `blocks`).
engine::Image* Panel(engine::GameObject* go, engine::Color color, int radius = 24, bool blocks = false);
// A rounded button with a centred label that runs `onClick`; the label is the child "label". With
// the art, the face shows the pill sprite `pill` (sprites::kButtonPink, ...) and its own rim. Every
// button pops and clicks (AttachUiButtonFeel).
engine::GameObject* Button(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, engine::Color color,
                           const std::string& label, int labelSize, std::function<void()> onClick,
                           const char* pill = nullptr);
// A picture child `name` of `parent` showing the art sprite `sprite` with its proportions kept; null
// (and nothing added) without the art.
engine::GameObject* Icon(engine::Transform* parent, const std::string& name, const char* sprite, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
// The full-screen black cover, hidden; it takes presses while shown, so nothing is pressed twice.
engine::GameObject* BlackCover(engine::Transform* canvas, const std::string& name);

// A canvas of its own below `owner` holding a label centred `worldOffset` away from the owner's
// spot on screen. For objects that stay put on screen (the camera does not move, or the owner
// rides on the camera): the label shows and hides with its owner.
engine::Text* PinnedLabel(engine::GameObject* owner, engine::Vector2 screenCentreWorld, engine::Vector2 worldOffset,
                          engine::Vector2 size, const std::string& text, int fontSize, engine::Color color);

// The background music "nhacnen" (a root object, playing the menu's loop from its first frame).
engine::GameObject* Music();
// The carried music if there is one, else a fresh one, so a scene opened on its own has music too.
engine::GameObject* MusicOrCarried();

// The round sound toggle pinned to the top-right corner of a canvas.
engine::GameObject* SoundButton(engine::Transform* canvas);
// Dresses a sound toggle whose image shows the state: with the art the image is the speaker
// (sprites::kButtonSound) while sound is on and the crossed speaker (kButtonMute) while muted,
// the drawn note `note` goes, and the button pops and clicks. The image colour stays the toggle's.
void DressSoundButton(engine::GameObject* button, engine::GameObject* note);

}  // namespace game::widgets
