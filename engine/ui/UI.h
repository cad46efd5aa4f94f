#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/object/Behaviour.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/UISystem.h"  // UI::FindElement and the frame passes, for users of the widgets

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
    int sortingOrder = 0;           // canvases draw in increasing order; later ones are on top
    // Active, enabled canvases in draw order.
    static std::vector<Canvas*> Ordered();

private:
    static inline std::vector<Canvas*> canvases_;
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
    // Draws into `screen` (pixels, origin bottom-left); `pixelsPerUnit` turns canvas units into
    // pixels there, the element's scale included. A bare Graphic draws nothing but still hits.
    virtual void Paint(Rect screen, float pixelsPerUnit) const;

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
    void Paint(Rect screen, float pixelsPerUnit) const override;
};


class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;               // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;            // <color=#RRGGBB>...</color>
    bool bold = false;
    Color outline = Color::Clear();  // alpha 0: no outline
    void Paint(Rect screen, float pixelsPerUnit) const override;
};

class Selectable : public Graphic {
public:
    bool interactable = true;
};

class Button : public Behaviour {
public:
    Button();
    std::vector<std::function<void()>> onClick;
    bool interactable = true;
    void AddListener(std::function<void()> f) { onClick.push_back(std::move(f)); }
    void Click();                    // invokes the listeners, as a click does
    void OnPointerClick(PointerEventData&) override;
};

class InputField : public Behaviour {
public:
    std::string text;                // UTF-8; the caret and the limit count characters
    Ref<Text> textComponent;         // shows `text`
    Ref<Text> placeholder;           // enabled while `text` is empty
    int characterLimit = 0;          // 0: no limit
    bool interactable = true;
    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }
    void ActivateInputField();
    void DeactivateInputField();
    std::vector<std::function<void(const std::string&)>> onValueChanged, onEndEdit;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData&) override;
    static InputField* focused();
    // The caret after `text`, drawn over the text component's rect while focused.
    void PaintCaret(Rect textScreen, float pixelsPerUnit) const;

private:
    void Type(const std::string& typed);
    void HandleKeys();
    void Changed();
    void Sync();
    int CaretAt(Vector2 screen) const;
    bool focused_ = false;
    int caret_ = 0;
    float blinkFrom_ = 0;
};

// Drags and wheels `content` inside the viewport, which also clips what the content draws and hits.
class ScrollRect : public Behaviour {
public:
    ScrollRect();
    ~ScrollRect() override;
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;        // null: own rect
    bool horizontal = false, vertical = true;
    // 0..1 of the scrollable range per axis: x 0 is the left end, y 1 the top. Writing it scrolls
    // there at the next LateUpdate; the scroll rect writes it back as the content moves.
    Vector2 normalizedPosition{0, 1};
    float scrollSensitivity = 40;       // canvas units per wheel notch
    void OnBeginDrag(PointerEventData&) override;
    void OnDrag(PointerEventData&) override;
    void OnEndDrag(PointerEventData&) override;
    void LateUpdate() override;
    // Sets the content's anchoredPosition on the scrolling axes, clamped to the content's extent.
    void SetContentOffset(Vector2 canvasOffset);
    void ScrollBy(Vector2 canvasDelta);  // clamped too
    void Scroll(float notches);          // the wheel: positive rolls toward the top
    bool dragging() const { return dragging_; }
    RectTransform* viewRect() const;
    static const std::vector<ScrollRect*>& all() { return scrollRects_; }

private:
    void Clamp();
    bool dragging_ = false;
    Vector2 written_{0, 1};
    static inline std::vector<ScrollRect*> scrollRects_;
};

// Immediate labels for OnGUI; screen pixels with the origin at the top-left, as editors do.
// They are kept for the frame that made them and drawn after the canvas when it draws pixels.
class GUI {
public:
    static void Label(Rect screenRect, const std::string& text, int fontSize = 16, Color color = Color::White(),
                      TextAnchor anchor = TextAnchor::UpperLeft);
    static void Box(Rect screenRect, Color color);

    struct Item {
        Rect screen;               // pixels, origin bottom-left, as Painter takes them
        std::string text;          // empty for a box
        int fontSize = 16;
        Color color;
        TextAnchor anchor = TextAnchor::UpperLeft;
        bool box = false;
    };
    // What this frame's OnGUI has asked for so far.
    static const std::vector<Item>& Items();
    static void Clear();
};

}  // namespace engine
