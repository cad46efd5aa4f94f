/*
 * Assembles UI objects and world-text labels from engine components, drawing shapes in code and
 * replacing them with art sprites where those are available. Small builders feed larger ones: Node
 * or Fill makes the object and its rect, Panel, Plate and Label dress it, and the button builders
 * put press handling on top. The rect must exist before Panel runs, because its size shapes the
 * panel's picture. The Arrange overloads work on pieces already built: they find them by path and
 * overwrite their placement, so object names double as layout keys. The music is likewise found
 * again by its name.
 */
#include "game/scenes/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/object/Behaviour.h"
#include "engine/object/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/frontend/MuteKey.h"
#include "game/frontend/SoundIcon.h"
#include "game/frontend/marginTopLeft.h"
#include "game/frontend/marginTopRight.h"
#include "game/frontend/btn_sound.h"
#include "game/art/Art.h"
#include "game/scenes/Furniture.h"
#include "game/scenes/Palette.h"
#include "game/art/Sounds.h"

namespace game::widgets {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

GameObject* Canvas(const std::string& name, int sortingOrder, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    auto* rt = go->AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta make the rect exactly the parent's:
    // sizeDelta is what gets added to the anchored span.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
}

GameObject* Node(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // Both anchors on one point make sizeDelta the real size instead of an addition to a stretched
    // span. With the pivot in the middle, `position` places the centre, so an element in a corner
    // needs at least half its size as inset.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

GameObject* Fill(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    Stretch(go);
    return go;
}

// Adds the RectTransform rather than adjusting one, so it is meant for an object that has none
// yet; what Node and Fill return already carries its own.
engine::RectTransform* Stretch(GameObject* go) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return rt;
}

GameObject* OwnCanvas(GameObject* go, int sortingOrder) {
    go->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
    Stretch(go);
    return go;
}

engine::Text* TextNode(Transform* parent, const std::string& name, const std::string& text, Vector2 position,
                       Vector2 size, int fontSize, Color color, engine::TextAnchor alignment) {
    return Label(Node(parent, name, {0.5f, 0.5f}, position, size), text, fontSize, color, alignment);
}

engine::Image* Plate(GameObject* go, Color color, Vector2 size) {
    auto* image = go->AddComponent<engine::Image>();
    image->color = color;
    const int w = std::max(4, static_cast<int>(size.x)), h = std::max(4, static_cast<int>(size.y));
    // The corner radius is a fifth of the shorter side, so a 300 by 60 plate gets 12. The floor of
    // 4 pixels keeps a tiny or zero size from asking for an empty picture.
    image->sprite = art::RoundedRect(w, h, std::min(w, h) / 5, size);
    return image;
}

void Dim(GameObject* board) {
    Stretch(GameObject::Create("nen", &board->transform()))->gameObject().AddComponent<engine::Image>()->color =
        palette::kDim;
}

engine::Button* PillButton(Transform* parent, const std::string& name, const std::string& text, Vector2 position,
                           Vector2 size, Color color, std::function<void()> onClick, bool active, const char* pill,
                           const char* icon) {
    // The order matters here: the plate is drawn first as the fallback face, then the art replaces
    // it if it can, and the label adapts to what was really applied.
    GameObject* go = Node(parent, name, {0.5f, 0.5f}, position, size);
    go->SetActive(active);
    engine::Image* face = Plate(go, color, size);
    auto* button = go->AddComponent<engine::Button>();
    button->AddListener(std::move(onClick));
    // The text is sized from the button's height, smaller when an icon shares the face: a height
    // of 100 gives 45 without an icon and 36 with one.
    engine::Text* label =
        TextNode(&go->transform(), "Text", text, {0, 0}, size, static_cast<int>(size.y * (icon ? 0.36f : 0.45f)));
    if (!pill && icon) {
        // The label is hidden only once the icon is on the face; without the art the plate keeps
        // its text, so the button still says what it does.
        if (ApplySprite(face, icon)) label->gameObject().SetActive(false);
    } else if (pill && ApplySprite(face, pill) && icon) {
        // The icon is added only over an applied pill, and the label moves only if the icon was
        // made. For a 300 by 100 button the side is 86, the icon's centre lies about 97 left of
        // the middle and 4 up, and the label shifts about 36 to the right.
        const float side = size.y * 0.86f;
        if (Icon(&go->transform(), "icon", icon, {0.5f, 0.5f}, {-size.x / 2 + side * 0.62f, size.y * 0.04f}, {side, side}))
            label->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition.x = side * 0.42f;
    }
    AttachUiButtonFeel(go);
    return button;
}

engine::Text* Label(GameObject* go, const std::string& text, int size, Color color, engine::TextAnchor alignment,
                    bool bold) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    t->outline = palette::kOutline;
    t->raycastTarget = false;  // presses go to the button or panel below
    return t;
}

engine::Image* Panel(GameObject* go, Color color, int radius, bool blocks) {
    auto* image = go->AddComponent<engine::Image>();
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        // Drawn at the rect's own proportions, so the corners stay round when stretched.
        const Vector2 size = rt->sizeDelta;
        // A stretched rect has a zero sizeDelta and so no proportions to draw from; such a panel
        // gets no sprite and stays a plain rectangle of colour.
        if (size.x > 0 && size.y > 0) {
            // The longer side is capped at about 256 pixels and the radius shrinks by the same
            // factor. An 860 by 64 card with radius 30 has k near 0.298, giving a picture about
            // 256 by 19 with radius 9. Smaller panels keep k at 1 and are never enlarged.
            const float k = std::min(1.f, 256.f / std::max(size.x, size.y));
            image->sprite = art::RoundedRect(std::max(4, static_cast<int>(size.x * k)),
                                             std::max(4, static_cast<int>(size.y * k)),
                                             static_cast<int>(std::lround(static_cast<float>(radius) * k)));
        }
    }
    image->color = color;
    image->raycastTarget = blocks;
    return image;
}

// The returned object is only the press target and the parent of "rim", "face" and "label". The
// two panels are made without `blocks`, so presses on them reach the one Image that belongs to the
// Button.
GameObject* Button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                   Color color, const std::string& label, int labelSize, std::function<void()> onClick,
                   const char* pill) {
    GameObject* go = Node(parent, name, anchor, position, size);
    // A darker rim under the face gives the button some depth.
    GameObject* rim = Node(&go->transform(), "rim", {0.5f, 0.5f}, {0, -6}, size);
    // Three tenths of the height, cut to a whole number: 76 gives 22. From a height of 120 upwards
    // the radius stays at 36.
    const int radius = std::min(36, static_cast<int>(size.y * 0.3f));
    Panel(rim, {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a}, radius);
    GameObject* face = Node(&go->transform(), "face", {0.5f, 0.5f}, {0, 0}, size);
    Panel(face, color, radius);
    // The pill carries its own rim and shine.
    if (pill && ApplySprite(face->GetComponent<engine::Image>(), pill)) rim->SetActive(false);
    // The button's own image is the press target; it draws nothing itself.
    auto* hit = go->AddComponent<engine::Image>();
    hit->color = {1, 1, 1, 0};
    auto* button = go->AddComponent<engine::Button>();
    if (onClick) button->AddListener(std::move(onClick));
    // An empty text adds no "label" child at all, so code that looks for it by name must expect
    // null. The home button of the tutorial uses this when its art already shows the picture.
    if (!label.empty()) Label(Fill(&go->transform(), "label"), label, labelSize, Color::White(), engine::TextAnchor::MiddleCenter);
    AttachUiButtonFeel(go);
    return go;
}

GameObject* Icon(Transform* parent, const std::string& name, const char* sprite, Vector2 anchor, Vector2 position,
                 Vector2 size) {
    auto art = ArtSprite(sprite);
    // Leaves before any object is made, which lets a caller use the result as a test for the art,
    // as PillButton does before it moves its label.
    if (!art) return nullptr;
    GameObject* go = Node(parent, name, anchor, position, size);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = art;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
}

GameObject* ScrollList(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 viewSize,
                       Vector2 contentSize) {
    // `name` goes to the content, not to this view. The caller gets the content back, so moving or
    // hiding the whole list means going to its parent.
    GameObject* view = Node(parent, "khung", anchor, position, viewSize);
    // Clear, but it takes the drags that start between the rows.
    view->AddComponent<engine::Image>()->color = Color::Clear();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    GameObject* content = GameObject::Create(name, &view->transform());
    auto* rt = content->AddComponent<engine::RectTransform>();
    // Anchor and pivot both sit at the top centre, so a change of the content's height extends it
    // downwards and leaves the first row where it was.
    rt->anchorMin = rt->anchorMax = {0.5f, 1};
    rt->pivot = {0.5f, 1};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = contentSize;
    scroll->content = rt;
    scroll->viewport = view->GetComponent<engine::RectTransform>();
    scroll->horizontal = false;
    scroll->vertical = true;
    return content;
}

// Relies on the content still being a direct child of the view that ScrollList made. Gives null
// for a null content, one without a parent, or a parent that does not scroll.
engine::ScrollRect* ScrollOf(GameObject* content) {
    engine::Transform* view = content ? content->transform().parent() : nullptr;
    return view ? view->gameObject().GetComponent<engine::ScrollRect>() : nullptr;
}

GameObject* BlackCover(Transform* canvas, const std::string& name) {
    GameObject* cover = Fill(canvas, name);
    auto* image = cover->AddComponent<engine::Image>();
    image->color = {0, 0, 0, 1};
    image->raycastTarget = true;
    cover->SetActive(false);
    return cover;
}

engine::TextRenderer* PinnedLabel(GameObject* owner, Vector2 worldOffset, Vector2 size, const std::string& text,
                                  int fontSize, Color color) {
    // Over the highest of the owner's own sprites.
    const char* layer = "Foreground";
    // The defaults hold for an owner without sprites: order 0 in "Foreground". The scan happens
    // once, so sprites added or reordered after this call are not taken into account.
    int order = 0;
    int top = -1;
    for (auto* r : owner->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
        const int at = engine::SortingLayerIndex(r->sortingLayerName);
        // The layer decides first, then the order within it. `order` is already one above the best
        // sprite so far, hence >=: with sprites at 5 and then 6 it goes to 6, then 7, and the
        // label ends up over both.
        if (at > top || (at == top && r->sortingOrder >= order)) {
            top = at;
            // Points into the renderer's own string, so that renderer must stay unchanged until
            // the label has taken the name below.
            layer = r->sortingLayerName.c_str();
            order = r->sortingOrder + 1;
        }
    }
    GameObject* label = GameObject::Create(owner->name + "_label", &owner->transform());
    // The small negative z puts the label slightly nearer than its owner to a camera that looks
    // along positive z.
    label->transform().localPosition = {worldOffset.x, worldOffset.y, -0.05f};
    auto* t = label->AddComponent<engine::TextRenderer>();
    t->text = text;
    // Canvas units become world units at 36 to 1: a 380 by 70 box is about 10.6 by 1.9, and font
    // size 44 about 1.22.
    t->size = size / kCanvasPerWorld;
    t->fontSize = static_cast<float>(fontSize) / kCanvasPerWorld;
    t->color = color;
    t->outline = palette::kOutline;
    t->sortingLayerName = layer;
    t->sortingOrder = order;
    return t;
}

namespace {
engine::Transform* At(engine::Transform* root, const char* path) {
    if (root) return *path ? root->Find(path) : root;
    // No root: the path starts at a root object of the loaded scenes, active or not.
    const std::string_view whole(path);
    // With no slash, find gives npos and substr takes the whole path, so `first` is then the full
    // name. "a/b" splits into the root "a" and the rest "b".
    const std::string_view first = whole.substr(0, whole.find('/'));
    for (GameObject* top : engine::World::LoadedRoots()) {
        if (top->name != first) continue;
        if (first.size() == whole.size()) return &top->transform();
        // The first root with a matching name settles the search: if the rest is not below it the
        // result is null, and later roots of the same name are not tried.
        return top->transform().Find(whole.substr(first.size() + 1));
    }
    return nullptr;
}
}  // namespace

// Writes absolute values, so walking a table again gives the same layout instead of adding up. The
// size is left alone and the scale does the shrinking: on a canvas 720 wide, the tutorial's 860
// hint at (720 - 24) / 860, about 0.81, comes out 696 wide.
void Arrange(engine::Transform* root, std::span<const Spot> spots) {
    for (const Spot& s : spots) {
        engine::Transform* t = At(root, s.path);
        auto* rt = t ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
        if (!rt) continue;
        // Collapses the anchors to a point, so this suits elements with a size of their own; a
        // stretched one would be left with just its sizeDelta.
        rt->anchorMin = rt->anchorMax = s.anchor;
        rt->anchoredPosition = s.position;
        t->localScale = {s.scale, s.scale, 1};
    }
}

void Arrange(engine::Transform* root, std::span<const WorldSpot> spots) {
    for (const WorldSpot& s : spots) {
        engine::Transform* t = At(root, s.path);
        if (!t) continue;
        t->localPosition = s.local;
        t->localScale = {s.scale, s.scale, 1};
    }
}

void Arrange(engine::Transform* root, std::span<const Pin> pins) {
    for (const Pin& p : pins) {
        engine::Transform* t = At(root, p.path);
        if (!t) continue;
        GameObject* go = &t->gameObject();
        if (p.corner == Corner::TopLeft) {
            // Looked up before adding, so repeated walks reuse one component instead of stacking
            // them. The margins are then written in either case, which is how a changed table
            // reaches a piece pinned earlier.
            auto* m = go->GetComponent<marginTopLeft>();
            if (!m) m = PinTopLeft(go, p.top, p.side);
            m->marginTop = p.top;
            m->marginLeft = p.side;
        } else {
            auto* m = go->GetComponent<marginTopRight>();
            if (!m) m = PinTopRight(go, p.top, p.side);
            m->marginTop = p.top;
            m->marginRight = p.side;
        }
    }
}

GameObject* Music() {
    // MusicOrCarried searches for this exact name; change it in both places, or a scene would
    // start a second tune over the carried one.
    GameObject* music = GameObject::Create("nhacnen");
    auto* source = music->AddComponent<engine::AudioSource>();
    source->clip = SoundClip(SoundId::MenuMusic);
    source->loop = true;
    // The recipe sets the music's level under the effects'.
    source->volume = 1;
    source->playOnAwake = true;
    return music;
}

GameObject* MusicOrCarried() {
    if (GameObject* carried = GameObject::Find("nhacnen")) return carried;
    return Music();
}

// The round sound toggle in the top-right corner; the M key presses it too.
GameObject* SoundButton(Transform* canvas) {
    // The centre is 52 in from both edges and half the size is 38, which leaves a gap of 14 to the
    // corner.
    GameObject* sound = Node(canvas, "btnSound", {1, 1}, {-52, -52}, {76, 76});
    auto* image = sound->AddComponent<engine::Image>();
    image->sprite = art::Circle(128);
    auto* toggle = sound->AddComponent<btn_sound>();
    // The listener holds a Ref and tests it before each use, rather than keeping the bare pointer.
    engine::Ref<btn_sound> ref(toggle);
    sound->AddComponent<engine::Button>()->AddListener([ref] {
        if (ref) ref->SetSound();
    });
    sound->AddComponent<MuteKey>();
    auto* note = Label(Fill(&sound->transform(), "note"), "\u266A", 44, palette::kPink,
                                engine::TextAnchor::MiddleCenter);
    // Label gives every text the palette's outline, so it has to be cleared after that call.
    note->outline = Color::Clear();
    // Comes last because it needs the Image in place and may hide the note.
    DressSoundButton(sound, &note->gameObject());
    return sound;
}

void DressSoundButton(GameObject* button, GameObject* note) {
    if (!button) return;
    AttachUiButtonFeel(button);
    auto* image = button->GetComponent<engine::Image>();
    // Without the art the drawn circle and its note remain as the toggle's look. The button feel
    // is attached before this check, so it does not depend on the art.
    if (!image || !ArtSprite(sprites::kButtonSound)) return;
    auto* icon = button->AddComponent<SoundIcon>();
    icon->image = image;
    // Shown once at build time, after `image` is set, so the picture matches the current sound
    // state before the first press.
    icon->Show();
    image->preserveAspect = true;
    if (note) note->SetActive(false);
}

}  // namespace game::widgets
