/*
 * Drives a list row with simulated pointer input and checks how it shares the finger with the
 * scrolling list around it. Presses, moves and releases go in at screen positions, and the row's
 * callbacks append to one event log whose order the tests compare. A short movement stays with the
 * row and may count as a press, while a longer one is handed to the list and scrolls the content.
 * The last tests cover elements that can be used once and the attaching of handlers to rows that
 * lack them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/UIFixture.h"
#include "engine/ui/UI.h"
#include "game/core/GameState.h"
#include "game/scenes/Furniture.h"
#include "game/ui/InteractiveUI.h"

using engine::GameObject;
using engine::Vector2;
using game::InteractiveUI;

namespace {

// A 400 x 300 scrolling list in the middle of a 1280 x 720 screen (one pixel a canvas unit),
// its 1000-unit content at the top, and one 360 x 100 row near the top that records its events.
class InteractiveUITest : public uitest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        game::ResetGameState();
        GameObject* canvas = MakeCanvas();
        engine::Image* listImage = AddImage(canvas, "lstRank", {0, 0}, {400, 300}, {0.1f, 0.1f, 0.1f, 1});
        list = listImage->gameObject().AddComponent<engine::ScrollRect>();
        content = AddRect(&listImage->gameObject(), "content", {0.5f, 1}, {0, 0}, {400, 1000}, {0.5f, 1});
        list->content = content;
        row = MakeRow("row", -20);
    }
    void TearDown() override {
        UIFixture::TearDown();
        game::ResetGameState();
    }

    // Places a row y units from the top of the content and logs its three callbacks under its
    // name. The lambdas copy the name, since the parameter may be gone by the time they run.
    InteractiveUI* MakeRow(const std::string& name, float y) {
        engine::RectTransform* rt = AddRect(&content->gameObject(), name, {0.5f, 1}, {0, y}, {360, 100}, {0.5f, 1});
        rt->gameObject().AddComponent<engine::Image>();
        InteractiveUI* ui = game::AttachListRow(&rt->gameObject(), list.get(), [this, name] { events.push_back(name + ":press"); });
        ui->onFingerDown.push_back([this, name] { events.push_back(name + ":down"); });
        ui->onFingerUp.push_back([this, name] { events.push_back(name + ":up"); });
        return ui;
    }
    Vector2 RowCentre() const { return Centre(row->gameObject()); }
    float ContentY() const { return content->anchoredPosition.y; }

    engine::Ref<engine::ScrollRect> list;
    engine::RectTransform* content = nullptr;
    InteractiveUI* row = nullptr;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(InteractiveUITest, ATapIsAPressThatMovedLessThanTenPixels) {
    struct Case {
        const char* name;
        std::vector<Vector2> moves;  // from the press position
        bool pressed;
    };
    const Case cases[] = {
        {"9 px across", {{9, 0}}, true},
        {"10 px across", {{10, 0}}, false},
        {"9 px up", {{0, 9}}, true},
        {"10 px down", {{0, -10}}, false},
        {"25 px and back within 3", {{25, 0}, {3, 0}}, true},
        {"20 px and stays", {{10, 0}, {20, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const Vector2 at = RowCentre();
        Press(at);
        for (Vector2 m : c.moves) MoveTo(at + m);
        Release(at + c.moves.back());
        // Finger up is reported before the press, and it comes even when the movement was too long
        // for one.
        Events expected{"row:down", "row:up"};
        if (c.pressed) expected.push_back("row:press");
        EXPECT_EQ(events, expected);
        EXPECT_EQ(ContentY(), 0) << "short drags stay with the row";
    }
}

// Crossing 50 px upwards reports finger up because the row gives the finger away, and the real
// release reports it a second time. The root's begin and end hooks still run once each.
TEST_F(InteractiveUITest, AFiftyOnePixelDragFiresFingerUpTwiceAndScrollsFromTheThresholdOn) {
    int begins = 0, ends = 0;
    row->rootOnBeginDrag = [&](engine::PointerEventData&) { ++begins; };
    row->rootOnEndDrag = [&](engine::PointerEventData&) { ++ends; };
    const Vector2 at = RowCentre();
    Press(at);
    for (float dy : {10.f, 20.f, 30.f, 40.f}) MoveTo(at + Vector2{0, dy});
    EXPECT_EQ(events, (Events{"row:down"}));
    EXPECT_TRUE(list->dragging()) << "the beginning of the drag is handed on at once";
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ContentY(), 0) << "but not the moves below the threshold";

    MoveTo(at + Vector2{0, 51});
    EXPECT_EQ(events, (Events{"row:down", "row:up"}));
    // Only the step from 40 to 51 reaches the list, hence 11. The 40 px before it are not made up
    // for, so after 71 px the content stands at 31.
    EXPECT_FLOAT_EQ(ContentY(), 11) << "the list takes the move that crossed 50 px";
    MoveTo(at + Vector2{0, 71});
    EXPECT_FLOAT_EQ(ContentY(), 31) << "and follows the finger from there";
    Release(at + Vector2{0, 71});
    EXPECT_EQ(events, (Events{"row:down", "row:up", "row:up"})) << "no press after a drag";
    EXPECT_FALSE(list->dragging());
    EXPECT_EQ(ends, 1);

    // The next press starts afresh.
    events.clear();
    // The centre is worked out again because the row has moved with the scrolled content.
    Tap(RowCentre());
    EXPECT_EQ(events, (Events{"row:down", "row:up", "row:press"}));
}

TEST_F(InteractiveUITest, SidewaysDragsAreHandedOnBeyondThirtyPixels) {
    const Vector2 at = RowCentre();
    Press(at);
    // The limit is exclusive: exactly 30 px still belongs to the row, and 31 px hands the drag on.
    // It is lower than the 50 px that apply along the list.
    MoveTo(at + Vector2{30, 0});
    EXPECT_EQ(events, (Events{"row:down"}));
    MoveTo(at + Vector2{31, 0});
    EXPECT_EQ(events, (Events{"row:down", "row:up"}));
    Release(at + Vector2{31, 0});
    EXPECT_EQ(ContentY(), 0) << "a vertical list does not move sideways";
}

TEST_F(InteractiveUITest, AOneTimeElementAnswersOnlyItsFirstClickOfEitherKind) {
    row->isOneTimeInteractable = true;
    Tap(RowCentre());
    // The second tap still reports finger down and up, but the press is withheld.
    Tap(RowCentre());
    EXPECT_EQ(events, (Events{"row:down", "row:up", "row:press", "row:down", "row:up"}));
    EXPECT_TRUE(row->tapped());

    // The first row covers 20 to 120 units below the top, so at 140 this one lies clear of it and
    // inside the 300-unit view.
    InteractiveUI* other = MakeRow("other", -140);
    other->isOneTimeInteractable = true;
    events.clear();
    const Vector2 at = Centre(other->gameObject());
    Press(at);
    // At 20 px the movement is too long for a press and too short to be handed on, yet releasing
    // it uses up the one click, so the tap after it gives no press.
    MoveTo(at + Vector2{20, 0});
    Release(at + Vector2{20, 0});
    Tap(at);
    EXPECT_EQ(events, (Events{"other:down", "other:up", "other:down", "other:up"})) << "spent by a drag";
}

TEST_F(InteractiveUITest, ListRowsGetTheHandlerAndAPressTargetOfTheirOwn) {
    GameObject* bare = GameObject::Create("bare", &content->gameObject().transform());
    bare->AddComponent<engine::RectTransform>()->sizeDelta = {300, 60};
    // The fixture's own row already has a handler and is skipped, so only the bare one counts. A
    // second call finds nothing left to do and returns 0.
    EXPECT_EQ(game::AttachListRows(list.get()), 1) << "only rows without one";
    auto* ui = bare->GetComponent<InteractiveUI>();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->draggableRoot == list.get());
    // The bare row had nothing to draw and so nothing for the pointer to hit. Attaching adds a
    // graphic that takes raycasts, without which the handler would receive no events.
    ASSERT_NE(bare->GetComponent<engine::Graphic>(), nullptr);
    EXPECT_TRUE(bare->GetComponent<engine::Graphic>()->raycastTarget);
    EXPECT_EQ(game::AttachListRows(list.get()), 0);
}

}  // namespace
