#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Sprite.h"

namespace engine {

// The one screen-space canvas: a 1280x720 reference, scaled with the screen height.
// UI objects are children (at any depth) of the object carrying Canvas.
class Canvas : public Behaviour {
public:
    Canvas();
    ~Canvas() override;
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
    static Canvas* main();
    float scaleFactor() const;      // screen pixels per canvas unit
    int sortingOrder = 0;
};

// Canvas-space placement: anchors and pivot are 0..1 of the parent rect, sizes in canvas units.
class RectTransform : public Behaviour {
public:
    RectTransform();
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    // The rect in screen pixels (origin bottom-left), through the parents, scale included.
    Rect ScreenRect() const;
    Rect CanvasRect() const;       // in canvas units
    bool ContainsScreenPoint(Vector2 screen) const;
};

struct PointerEventData {
    Vector2 position{};            // screen pixels
    Vector2 pressPosition{};
    Vector2 delta{};
    int button = 0;
    bool dragging = false;
    bool used = false;
};

// A UI element that can be drawn and hit; colour with alpha.
class Graphic : public Behaviour {
public:
    Graphic();
    ~Graphic() override;
    Color color = Color::White();
    bool raycastTarget = true;
    RectTransform* rect() const;
    static const std::vector<Graphic*>& all();

private:
    static inline std::vector<Graphic*> graphics_;
};

class Image : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    std::shared_ptr<Sprite> sprite;  // null draws a plain rectangle of `color`
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;            // 0..1, with a fill method
    bool fillClockwise = true;
    bool preserveAspect = false;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;               // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;            // <color=#RRGGBB>...</color>
    bool bold = false;
    Color outline = Color::Clear();  // alpha 0: no outline
};

class Selectable : public Graphic {
public:
    bool interactable = true;
};

class Button : public Behaviour {
public:
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    void Click();                    // invokes the listeners, as a click does
    void OnPointerClick(PointerEventData&) override;
};

class InputField : public Behaviour {
public:
    std::string text;
    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    int characterLimit = 0;          // 0: no limit
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void ActivateInputField();
    void DeactivateInputField();
    std::vector<std::function<void(const std::string&)>> onValueChanged, onEndEdit;
    void Update() override;
    void OnPointerClick(PointerEventData&) override;
    static InputField* focused();

private:
    bool focused_ = false;
    int caret_ = 0;
};

class ScrollRect : public Behaviour {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // null: own rect
    bool horizontal = false, vertical = true;
    Vector2 normalizedPosition{0, 1};
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    void SetContentOffset(Vector2 canvasOffset);  // clamped to the content's extent
};

// Immediate labels for OnGUI; screen pixels with the origin at the top-left, as editors do.
class GUI {
public:
    static void Label(Rect screenRect, const std::string& text, int fontSize = 16, Color color = Color::White(),
                      TextAnchor anchor = TextAnchor::UpperLeft);
    static void Box(Rect screenRect, Color color);
};

}  // namespace engine
