/*
 * Runs a single-line text field: focus, typing, editing keys, caret placement and caret drawing.
 * While focused, each Update inserts typed characters, applies the keys, reports a change once and
 * then copies the text to its display component. One file-wide reference names the focused field,
 * and each field keeps a matching flag, so both must change together. The caret is a character
 * index and is turned into a byte offset wherever the string is cut or measured.
 */
#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "engine/base/Utf8.h"
#include "engine/input/Input.h"
#include "engine/object/GameObject.h"
#include "engine/render/Painter.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UI.h"

namespace engine {

namespace {

Ref<InputField> focusedField;

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Characters are counted as UTF-8 sequences, so a caret never lands inside one.
int CountChars(const std::string& s) {
    return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return !Continuation(static_cast<unsigned char>(c)); }));
}

// Byte offset of the character with index `chars`, or the string's size when there is none. In
// "aéb" the é takes bytes 1 and 2, so index 2 gives byte 3.
std::size_t ByteAt(const std::string& s, int chars) {
    std::size_t i = 0;
    for (int n = 0; i < s.size(); ++i) {
        if (!Continuation(static_cast<unsigned char>(s[i])) && n++ == chars) return i;
    }
    return s.size();
}

constexpr float kBlinkHalf = 0.53f;  // seconds on, then off

}  // namespace

InputField* InputField::focused() { return focusedField.get(); }

void InputField::ActivateInputField() {
    if (focused_ || !interactable || !isActiveAndEnabled()) return;
    // The other field's onEndEdit listeners run here, before this field takes the focus.
    if (InputField* other = focused()) other->DeactivateInputField();
    focused_ = true;
    focusedField = this;
    caret_ = CountChars(text);
    blinkFrom_ = Time::unscaledTime;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Focus is dropped before the listeners run, so one that calls this again returns at once, and
    // one may activate the field anew.
    focused_ = false;
    if (focusedField.get() == this) focusedField.reset();
    // Copies, because a listener may change the list or the text while the loop runs.
    std::vector<std::function<void(const std::string&)>> listeners = onEndEdit;
    const std::string finished = text;
    for (auto& f : listeners)
        if (f) f(finished);
}

void InputField::OnDisable() {
    // Hidden fields stop taking keys without ending an edit the player never finished.
    focused_ = false;
    if (focusedField.get() == this) focusedField.reset();
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (!interactable) return;
    // The click that gives focus leaves the caret at the end; only later clicks place it.
    if (!focused_) {
        ActivateInputField();
        return;
    }
    caret_ = CaretAt(e.position);
    blinkFrom_ = Time::unscaledTime;
}

void InputField::Update() {
    if (focused_) {
        const std::string before = text;
        Type(Input::inputString());
        HandleKeys();
        // One call a frame however many characters came in, and none if the text ends up as it
        // began. The comparison also catches text set by an onEndEdit listener when HandleKeys
        // meets Return.
        if (text != before) Changed();
    }
    Sync();
}

void InputField::LateUpdate() { Sync(); }  // game code may set `text` in its own Update

void InputField::Type(const std::string& raw) {
    if (raw.empty()) return;
    // Broken UTF-8 would count as fewer characters than it draws and slip past the limit.
    const std::string typed = ValidUtf8(raw);
    // Repair comes before counting and cutting, and the caret is clamped last, to the text that
    // remains.
    if (!IsValidUtf8(text)) text = ValidUtf8(text);
    if (characterLimit > 0 && CountChars(text) > characterLimit)
        text = Utf8Prefix(text, static_cast<std::size_t>(characterLimit));
    caret_ = std::clamp(caret_, 0, CountChars(text));
    for (std::size_t i = 0; i < typed.size();) {
        std::size_t len = 1;
        while (i + len < typed.size() && Continuation(static_cast<unsigned char>(typed[i + len]))) ++len;
        const unsigned char lead = static_cast<unsigned char>(typed[i]);
        const bool control = len == 1 && (lead < 0x20 || lead == 0x7F);  // keys come as key events
        if (!control) {
            // Checked for each character, so input fills the room left and the rest is dropped:
            // with a limit of 5 and 3 characters present, typing 4 inserts 2. A limit of 0 or less
            // means none.
            if (characterLimit > 0 && CountChars(text) >= characterLimit) break;
            text.insert(ByteAt(text, caret_), typed, i, len);
            ++caret_;
        }
        i += len;
    }
}

void InputField::HandleKeys() {
    const int count = CountChars(text);
    caret_ = std::clamp(caret_, 0, count);
    auto erase = [&](int at) {
        // Removes a whole UTF-8 sequence; for the last character `to` is the end of the string.
        std::size_t from = ByteAt(text, at), to = ByteAt(text, at + 1);
        text.erase(from, to - from);
    };
    bool moved = false;
    if (Input::GetKeyDown(KeyCode::Backspace) && caret_ > 0) {
        erase(--caret_);
        moved = true;
    }
    // Counted afresh, since Backspace may have just shortened the text.
    if (Input::GetKeyDown(KeyCode::Delete) && caret_ < CountChars(text)) {
        erase(caret_);
        moved = true;
    }
    if (Input::GetKeyDown(KeyCode::Left) && caret_ > 0) --caret_, moved = true;
    if (Input::GetKeyDown(KeyCode::Right) && caret_ < CountChars(text)) ++caret_, moved = true;
    if (Input::GetKeyDown(KeyCode::Home)) caret_ = 0, moved = true;
    if (Input::GetKeyDown(KeyCode::End)) caret_ = CountChars(text), moved = true;
    if (moved) blinkFrom_ = Time::unscaledTime;
    // Comes last so that the finished text includes this frame's edits.
    if (Input::GetKeyDown(KeyCode::Return)) DeactivateInputField();
}

void InputField::Changed() {
    blinkFrom_ = Time::unscaledTime;
    std::vector<std::function<void(const std::string&)>> listeners = onValueChanged;
    const std::string now = text;
    for (auto& f : listeners)
        if (f) f(now);
}

void InputField::Sync() {
    // Game code may have shortened the text since the caret was set.
    caret_ = std::clamp(caret_, 0, CountChars(text));
    if (textComponent) textComponent->text = text;
    if (placeholder) placeholder->SetEnabled(text.empty());
}

namespace {

// Left edge of the first line of `full` in `box`, as Painter::DrawText aligns it.
float LineStart(const Text& t, Rect box, float size) {
    const float width = Painter::MeasureText(t.text, size).x;
    // The remainder is the column: left, centre, right. With a box from 10 to 210 and text 80
    // wide, the line starts at 10, 70 or 130.
    switch (static_cast<int>(t.alignment) % 3) {
        case 0: return box.x;
        case 1: return box.x + (box.width - width) / 2;
        default: return box.xMax() - width;
    }
}

}  // namespace

int InputField::CaretAt(Vector2 screen) const {
    if (!textComponent) return CountChars(text);
    const Text& t = *textComponent;
    RectTransform* rt = t.rect();
    const Rect box = rt ? rt->ScreenRect() : Rect{};
    // The size in screen pixels; a flipped object has a negative scale, hence the absolute value.
    const float size = static_cast<float>(t.fontSize) * CanvasScale() *
                       std::abs(PlaceOf(t.gameObject()).scale.y);
    const float x0 = LineStart(t, box, size);
    const int count = CountChars(text);
    int best = count;
    float bestDistance = INFINITY;
    // Tries every gap between characters, both ends included; on a tie the left one wins.
    for (int i = 0; i <= count; ++i) {
        float x = x0 + Painter::MeasureText(text.substr(0, ByteAt(text, i)), size).x;
        if (float d = std::abs(x - screen.x); d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

void InputField::PaintCaret(Rect box, float pixelsPerUnit) const {
    if (!focused_ || !textComponent) return;
    // Visible for the first half of each 1.06 s cycle: hidden 0.6 s after the last change, shown
    // again at 1.3 s.
    if (std::fmod(Time::unscaledTime - blinkFrom_, 2 * kBlinkHalf) >= kBlinkHalf) return;
    const Text& t = *textComponent;
    const float size = static_cast<float>(t.fontSize) * pixelsPerUnit;
    if (size < 1) return;
    const float lineHeight = Painter::MeasureText("|", size).y;
    const float x = LineStart(t, box, size) + Painter::MeasureText(text.substr(0, ByteAt(text, caret_)), size).x;
    const int row = static_cast<int>(t.alignment) / 3;
    // The top edge of the text line, with y growing upward. In a box from 0 to 100, a 20-high
    // middle line has its top at 60, so the caret spans 40 to 60.
    const float top = row == 0 ? box.yMax() : row == 1 ? box.y + (box.height + lineHeight) / 2 : box.y + lineHeight;
    const float width = std::max(1.f, std::round(size / 14));
    Painter::FillRect({std::round(x), top - lineHeight, width, lineHeight}, t.color);
}

}  // namespace engine
