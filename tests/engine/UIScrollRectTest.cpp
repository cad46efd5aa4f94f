// Scroll views: dragging and the wheel move the content, clamped to its extent, and the viewport
// clips what the content can be hit on.
#include "UIFixture.h"

using namespace engine;

namespace {

class UIScrollRectTest : public uitest::UIFixture {
protected:
    // A 400 x 300 view in the middle of the screen (y 210..510) over a list `contentHeight` tall.
    void Build(float contentHeight, bool viaViewport = false) {
        GameObject* canvas = MakeCanvas();
        RectTransform* root = AddRect(canvas, "Scroll", {0.5f, 0.5f}, {0, 0}, {400, 300});
        root->gameObject().AddComponent<Image>();
        scroll = root->gameObject().AddComponent<ScrollRect>();
        GameObject* parent = &root->gameObject();
        if (viaViewport) {
            RectTransform* view = AddRect(parent, "Viewport", {0.5f, 0.5f}, {0, 0}, {400, 300});
            scroll->viewport = view;
            parent = &view->gameObject();
        }
        content = AddRect(parent, "Content", {0.5f, 1}, {0, 0}, {400, contentHeight}, {0.5f, 1});
        scroll->content = content;
        Step();
    }
    void Drag(Vector2 from, Vector2 to) {
        Press(from);
        MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
        MoveTo(to);
        Release(to);
    }
    void Wheel(float notches) {
        Queue(InputEvent::Kind::PointerMove, {640, 360});  // the wheel works where the pointer is
        InputEvent e{};
        e.kind = InputEvent::Kind::Scroll;
        e.scroll = notches;
        Input::Queue(e);
        Step();
    }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(UIScrollRectTest, DraggingIsClampedToTheContent) {
    Build(900);  // 600 units more than the view
    struct Move {
        float dy, wantOffset, wantNormalized;
    };
    const Move moves[] = {
        {-80, 0, 1},      // pulling down at the top goes nowhere
        {150, 150, 0.75f},
        {250, 400, 1.f / 3},
        {300, 600, 0},    // past the end stops at the end
        {-200, 400, 1.f / 3},
    };
    for (const Move& m : moves) {
        Drag({640, 300}, {640, 300 + m.dy});
        EXPECT_NEAR(content->anchoredPosition.y, m.wantOffset, 0.01f) << m.dy;
        EXPECT_NEAR(scroll->normalizedPosition.y, m.wantNormalized, 0.001f) << m.dy;
    }
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0) << "a vertical list does not move sideways";

    // At 1920 x 1080 a pixel is two thirds of a canvas unit.
    Screen::width = 1920;
    Screen::height = 1080;
    Drag({960, 500}, {960, 350});
    EXPECT_NEAR(content->anchoredPosition.y, 300, 0.01f);
}

TEST_F(UIScrollRectTest, TheWheelAndCodeScrollWithinTheSameLimits) {
    Build(900, true);
    Wheel(-2);  // rolling toward you goes down the list
    EXPECT_NEAR(content->anchoredPosition.y, 80, 0.01f);
    Wheel(3);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
    scroll->SetContentOffset({50, 5000});
    EXPECT_NEAR(content->anchoredPosition.y, 600, 0.01f);
    EXPECT_FLOAT_EQ(content->anchoredPosition.x, 0);
    scroll->normalizedPosition = {0, 0.5f};
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 300, 0.01f);
    // The list shrinks below the view: it goes back to the top.
    content->sizeDelta.y = 200;
    Step();
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
    Drag({640, 300}, {640, 450});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.01f);
}

TEST_F(UIScrollRectTest, ContentOutsideTheViewportIsNotHit) {
    Build(900, true);
    int top = 0, low = 0;
    AddButton(&content->gameObject(), "Top", {0, 400}, {300, 60}, top);   // y 460 on screen: in view
    AddButton(&content->gameObject(), "Low", {0, -200}, {300, 60}, low);  // y -140: below the view
    Tap({640, 460});
    EXPECT_EQ(top, 1);
    scroll->SetContentOffset({0, 250});  // Top at 710, off the view; Low at 110, still below it
    Tap({640, 710});
    Tap({640, 110});
    EXPECT_EQ(top, 1);
    EXPECT_EQ(low, 0);
    scroll->SetContentOffset({0, 500});  // Low at 360
    Tap({640, 360});
    EXPECT_EQ(low, 1);
}

}  // namespace
