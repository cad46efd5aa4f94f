/*
 * Builds UI objects in code by stacking small helpers: Canvas, Node and Fill create an object with
 * its rect, then Label and Panel add the visible part to it. The composite builders, such as
 * Button and PinnedLabel, are assembled from these. Size has to be set before looks, because Panel
 * reads the rect to shape its sprite. Art is optional: where a sprite is unavailable, the drawn
 * shapes stay or the picture is skipped. The music builders share one object name, which is how
 * running music is found again.
 */
#include "game/scenes/MenuWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/object/Behaviour.h"
#include "engine/ui/UI.h"
#include "game/art/Shapes.h"
#include "game/frontend/MuteKey.h"
#include "game/frontend/SoundIcon.h"
#include "game/frontend/btn_sound.h"
#include "game/art/Art.h"
#include "game/scenes/Furniture.h"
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
    // Anchors on opposite corners with a zero sizeDelta make the rect exactly as large as its
    // parent.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
}

GameObject* Node(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With both anchors on one point, sizeDelta is the real size in canvas units, which Panel
    // relies on.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return go;
}

GameObject* Fill(Transform* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
}

engine::Text* Label(GameObject* go, const std::string& text, int size, Color color, engine::TextAnchor alignment,
                    bool bold) {
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = alignment;
    t->bold = bold;
    // Every label starts with this dark outline; a caller wanting plain letters clears it on the
    // returned text, as SoundButton does.
    t->outline = {0.16f, 0.06f, 0.2f, 0.75f};
    t->raycastTarget = false;  // presses go to the button or panel below
    return t;
}

// The RectTransform must already be on the object with its final size: the sprite is shaped once,
// here, and a later resize only stretches it.
engine::Image* Panel(GameObject* go, Color color, int radius, bool blocks) {
    auto* image = go->AddComponent<engine::Image>();
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        // Drawn at the rect's own proportions, so the corners stay round when stretched.
        const Vector2 size = rt->sizeDelta;
        // A rect from Fill has a zero sizeDelta, so it gets no rounded sprite, only the colour;
        // the test also keeps the division below from meeting zero.
        if (size.x > 0 && size.y > 0) {
            // Caps the longer side at 256 pixels and scales the radius alike: 320 by 270 with
            // radius 36 gives k = 0.8, so 256 by 216 with radius 29.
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

GameObject* Button(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                   Color color, const std::string& label, int labelSize, std::function<void()> onClick,
                   const char* pill) {
    GameObject* go = Node(parent, name, anchor, position, size);
    // A darker rim under the face gives the button some depth.
    GameObject* rim = Node(&go->transform(), "rim", {0.5f, 0.5f}, {0, -6}, size);
    // Corners take 30% of the height, up to 36: a height of 90 gives 27, while 124 would give 37
    // and is held at 36.
    const int radius = std::min(36, static_cast<int>(size.y * 0.3f));
    Panel(rim, {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a}, radius);
    GameObject* face = Node(&go->transform(), "face", {0.5f, 0.5f}, {0, 0}, size);
    Panel(face, color, radius);
    // The pill carries its own rim and shine.
    if (pill && ApplySprite(face->GetComponent<engine::Image>(), pill)) rim->SetActive(false);
    // The button's own image is the press target; it draws nothing itself.
    auto* hit = go->AddComponent<engine::Image>();
    // Rim, face and label are all built without a press target, so presses reach this image.
    hit->color = {1, 1, 1, 0};
    auto* button = go->AddComponent<engine::Button>();
    // A null onClick is allowed; the caller can add a listener to the Button component later.
    if (onClick) button->AddListener(std::move(onClick));
    // An empty label creates no "label" child, so code that looks it up must expect null.
    if (!label.empty()) Label(Fill(&go->transform(), "label"), label, labelSize, Color::White(), engine::TextAnchor::MiddleCenter);
    AttachUiButtonFeel(go);
    return go;
}

GameObject* Icon(Transform* parent, const std::string& name, const char* sprite, Vector2 anchor, Vector2 position,
                 Vector2 size) {
    auto art = ArtSprite(sprite);
    // Checked before Node runs, so a missing sprite leaves no empty child behind.
    if (!art) return nullptr;
    GameObject* go = Node(parent, name, anchor, position, size);
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = art;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return go;
}

GameObject* BlackCover(Transform* canvas, const std::string& name) {
    GameObject* cover = Fill(canvas, name);
    auto* image = cover->AddComponent<engine::Image>();
    image->color = {0, 0, 0, 1};
    image->raycastTarget = true;
    cover->SetActive(false);
    return cover;
}

engine::Text* PinnedLabel(GameObject* owner, Vector2 screenCentreWorld, Vector2 worldOffset, Vector2 size,
                          const std::string& text, int fontSize, Color color) {
    GameObject* canvas = Canvas(owner->name + "_label", 0, &owner->transform());
    // The owner's position is read once, so the label does not follow later moves. An owner at
    // (-15.2, -7.2), centre (0, 0) and offset (0, -0.55) give (-15.2, -7.75), times 36 is (-547.2,
    // -279).
    const Vector2 at = owner->transform().position().xy() - screenCentreWorld + worldOffset;
    GameObject* label = Node(&canvas->transform(), "text", {0.5f, 0.5f}, at * kCanvasPerWorld, size);
    return Label(label, text, fontSize, color, engine::TextAnchor::MiddleCenter);
}

GameObject* Music() {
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
    // Matches the name Music gives its object; renaming one without the other would start a second
    // loop over the first.
    if (GameObject* carried = GameObject::Find("nhacnen")) return carried;
    return Music();
}

// The round sound toggle in the top-right corner; the M key presses it too.
GameObject* SoundButton(Transform* canvas) {
    GameObject* sound = Node(canvas, "btnSound", {1, 1}, {-52, -52}, {76, 76});
    auto* image = sound->AddComponent<engine::Image>();
    image->sprite = art::Circle(128);
    auto* toggle = sound->AddComponent<btn_sound>();
    // The listener holds a Ref and tests it, so a press after the toggle is gone does nothing.
    engine::Ref<btn_sound> ref(toggle);
    sound->AddComponent<engine::Button>()->AddListener([ref] {
        if (ref) ref->SetSound();
    });
    sound->AddComponent<MuteKey>();
    auto* note = Label(Fill(&sound->transform(), "note"), "\u266A", 44, {1, 0.42f, 0.58f, 1},
                                engine::TextAnchor::MiddleCenter);
    note->outline = Color::Clear();
    DressSoundButton(sound, &note->gameObject());
    return sound;
}

// Call it after the button has its Image, and once per button, since each call attaches the feel
// and a SoundIcon again. Without an image or the art it stops after the feel, leaving the drawn
// disc and note as they are.
void DressSoundButton(GameObject* button, GameObject* note) {
    if (!button) return;
    AttachUiButtonFeel(button);
    auto* image = button->GetComponent<engine::Image>();
    if (!image || !ArtSprite(sprites::kButtonSound)) return;
    auto* icon = button->AddComponent<SoundIcon>();
    icon->image = image;
    icon->Show();
    image->preserveAspect = true;
    if (note) note->SetActive(false);
}

}  // namespace game::widgets
