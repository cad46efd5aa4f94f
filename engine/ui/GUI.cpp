#include "engine/base/Time.h"
#include "engine/render/Painter.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

std::vector<GUI::Item> items;
int64_t itemsFrame = -1;

// Labels belong to the frame whose OnGUI made them; the first call of a new frame starts afresh.
std::vector<GUI::Item>& Current() {
    if (itemsFrame != Time::frameCount) {
        items.clear();
        itemsFrame = Time::frameCount;
    }
    return items;
}

// OnGUI rects count from the top-left; Painter's from the bottom-left.
Rect FromTopLeft(Rect r) { return {r.x, static_cast<float>(Screen::height) - r.y - r.height, r.width, r.height}; }

}  // namespace

void GUI::Label(Rect screenRect, const std::string& text, int fontSize, Color color, TextAnchor anchor) {
    if (text.empty()) return;
    Current().push_back({FromTopLeft(screenRect), text, fontSize, color, anchor, false});
}

void GUI::Box(Rect screenRect, Color color) {
    Current().push_back({FromTopLeft(screenRect), {}, 0, color, TextAnchor::UpperLeft, true});
}

const std::vector<GUI::Item>& GUI::Items() { return Current(); }

void GUI::Clear() {
    items.clear();
    itemsFrame = -1;
}

void UI::DrawLabels() {
    if (!Painter::drawing()) return;
    for (const GUI::Item& item : Current()) {
        if (item.box) Painter::FillRect(item.screen, item.color);
        else Painter::DrawText(item.text, item.screen, static_cast<float>(item.fontSize), item.color, item.anchor);
    }
}

}  // namespace engine
