/*
 * Builds a small sample canvas: a panel holding a message, a button with a label, and a partly
 * filled image. Every object hangs below the returned root, and siblings draw in the order they
 * are created here. The button's listener ties the parts together by rewriting the message and
 * setting the image's fill.
 */
#include "engine/ui/DemoCanvas.h"

#include <string>

#include "engine/object/GameObject.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 position, Vector2 size) {
    auto* rt = go->AddComponent<RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the object's
    // full size in canvas units.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* AddText(GameObject* go, std::string text, int size, Color color) {
    auto* t = go->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = size;
    t->color = color;
    t->raycastTarget = false;  // clicks go to the button or panel under it
    return t;
}

}  // namespace

GameObject* BuildDemoCanvas() {
    auto* root = GameObject::Create("DemoCanvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();

    // Lower right, clear of whatever the cameras show in the middle.
    auto* panel = GameObject::Create("DemoPanel", &root->transform());
    Place(panel, {1, 0}, {-220, 150}, {400, 260});
    panel->AddComponent<Image>()->color = {0.08f, 0.09f, 0.14f, 0.85f};

    auto* message = GameObject::Create("DemoMessage", &panel->transform());
    Place(message, {0.5f, 1}, {0, -40}, {380, 50});
    Text* text = AddText(message, "Press the <color=#FFC84A>button</color>", 28, Color::White());
    text->outline = {0, 0, 0, 0.8f};

    auto* button = GameObject::Create("DemoButton", &panel->transform());
    Place(button, {0.5f, 0.5f}, {-70, -10}, {200, 64});
    button->AddComponent<Image>()->color = {0.22f, 0.45f, 0.85f, 1};
    auto* label = GameObject::Create("DemoButtonLabel", &button->transform());
    // Place() would pin both anchors to one point. Anchors on opposite corners with a zero
    // sizeDelta make the label exactly as large as the button, so it follows any change to the
    // button's size.
    auto* stretch = label->AddComponent<RectTransform>();
    stretch->anchorMin = {0, 0};
    stretch->anchorMax = {1, 1};
    stretch->sizeDelta = {0, 0};
    AddText(label, "Press", 26, Color::White())->bold = true;

    auto* fill = GameObject::Create("DemoFill", &panel->transform());
    Place(fill, {0.5f, 0.5f}, {120, -10}, {90, 90});
    auto* pie = fill->AddComponent<Image>();
    pie->color = {1, 0.6f, 0.15f, 1};
    pie->fillMethod = Image::FillMethod::Radial360;
    pie->fillAmount = 0.5f;

    auto* clicks = button->AddComponent<Button>();
    // The listener lives in the button, while the text and image belong to other objects that may
    // be destroyed first. It holds Refs and tests each before use, where raw pointers could
    // dangle.
    Ref<Text> shown(text);
    Ref<Image> pieRef(pie);
    clicks->AddListener([shown, pieRef, count = 0]() mutable {
        ++count;
        if (shown) shown->text = "Pressed <color=#FFC84A>" + std::to_string(count) + "</color> times";
        // Each click moves the pie on an eighth, so the fill is seen to change too.
        if (pieRef) pieRef->fillAmount = 0.5f + 0.125f * static_cast<float>(count % 4);
    });
    return root;
}

}  // namespace engine
