#pragma once
#include <functional>
#include <span>
#include <string>

#include "engine/base/Math.h"
#include "engine/object/GameObject.h"
#include "engine/render/TextAnchor.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class TextRenderer;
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
// Makes an object's rect cover its parent.
engine::RectTransform* Stretch(engine::GameObject* go);
// Makes an object a canvas of its own covering the screen, so what is below it shows only while
// it does; later orders draw on top.
engine::GameObject* OwnCanvas(engine::GameObject* go, int sortingOrder);
// A label on a node of its own, centred `position` from its parent's centre.
engine::Text* TextNode(engine::Transform* parent, const std::string& name, const std::string& text,
                       engine::Vector2 position, engine::Vector2 size, int fontSize,
                       engine::Color color = engine::Color::White(),
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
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
// The boards' button: its own image is the face, with the label "Text". With the art the face shows
// `pill` and, when given, `icon` at its left; an icon with no pill is a round button and its label
// goes. It pops and clicks (AttachUiButtonFeel).
engine::Button* PillButton(engine::Transform* parent, const std::string& name, const std::string& text,
                           engine::Vector2 position, engine::Vector2 size, engine::Color color,
                           std::function<void()> onClick, bool active = true, const char* pill = nullptr,
                           const char* icon = nullptr);
// A rounded plate of `size` under a board's contents, taking the presses that land on it.
engine::Image* Plate(engine::GameObject* go, engine::Color color, engine::Vector2 size);
// A full-screen dim "nen" behind a board, which also takes the presses meant for what lies under it.
void Dim(engine::GameObject* board);
// A picture child `name` of `parent` showing the art sprite `sprite` with its proportions kept; null
// (and nothing added) without the art.
engine::GameObject* Icon(engine::Transform* parent, const std::string& name, const char* sprite, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
// A list that scrolls: the view "khung" at `position` from `anchor`, `viewSize` canvas units,
// clipping and dragging its content, the returned object (named `name`) `contentSize` units
// with its top edge at the view's top. Rows go under the content, from its top; once they are
// built, AttachListRows(ScrollOf(content)) lets a drag that starts on a row scroll the list.
engine::GameObject* ScrollList(engine::Transform* parent, const std::string& name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 viewSize, engine::Vector2 contentSize);
engine::ScrollRect* ScrollOf(engine::GameObject* content);
// The full-screen black cover, hidden; it takes presses while shown, so nothing is pressed twice.
engine::GameObject* BlackCover(engine::Transform* canvas, const std::string& name);

// A label in world text on `owner`, centred `worldOffset` from it: it moves, scales, shows and
// hides with its owner, whatever the screen. `size` and `fontSize` are in canvas units (36 a world
// unit), as the canvas labels are; it draws over the owner's sprites.
engine::TextRenderer* PinnedLabel(engine::GameObject* owner, engine::Vector2 worldOffset, engine::Vector2 size,
                                  const std::string& text, int fontSize, engine::Color color);

// Layout tables, walked again whenever the screen changes (see ViewLayout). A path is found
// below the root the table is walked from ("" is the root itself), or from the loaded scenes'
// root objects when the root is null; a path not there is skipped.
// A UI element: its anchor point (the pivot stays), its place from it and a uniform scale.
struct Spot {
    const char* path;
    engine::Vector2 anchor;
    engine::Vector2 position;
    float scale = 1;
};
void Arrange(engine::Transform* root, std::span<const Spot> spots);
// A world piece: its local position and a uniform scale.
struct WorldSpot {
    const char* path;
    engine::Vector3 local;
    float scale = 1;
};
void Arrange(engine::Transform* root, std::span<const WorldSpot> spots);
// A HUD piece pinned to a top corner of the view (marginTopLeft, marginTopRight), margins in world
// units; the anchor is added on the first walk.
enum class Corner { TopLeft, TopRight };
struct Pin {
    const char* path;
    Corner corner;
    float top, side;
};
void Arrange(engine::Transform* root, std::span<const Pin> pins);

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
