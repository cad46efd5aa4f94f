// Every piece of screen furniture has its place in a scene: the schoolyard's notice board opens
// the more-games address, its ball can be dragged about, its flag starts waving when pressed and
// its statue never moves; both leaderboards scroll when they hold more rows than fit.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/render/Screen.h"
#include "engine/ui/UI.h"
#include "game/frontend/DisableAnim.h"
#include "game/frontend/lb_drag.h"
#include "game/frontend/more.h"
#include "game/frontend/mouse_di.h"
#include "game/ui/InteractiveUI.h"
#include "tests/game/MenuTestScene.h"

namespace {

using engine::GameObject;

// Works on the real scenes opened by the base fixture, and finds furniture by component type, so
// renaming or moving an object in a scene does not break these tests.
class FurnitureSceneTest : public menutest::FrontendTest {
protected:
    // Returns the object carrying the first T found, going through the roots in order, or null
    // when the scene has none. The object may be inactive, so a test that needs it visible checks
    // that separately.
    template <class T>
    static GameObject* With() {
        for (GameObject* root : engine::World::LoadedRoots())
            if (auto* c = root->GetComponentInChildren<T>(true)) return &c->gameObject();
        return nullptr;
    }
    // Aims at the centre of the collider rather than the object's position, so a press lands on
    // the object even if its collider is offset. The object must have a collider and the scene a
    // main camera.
    static engine::Vector3 ScreenOf(GameObject* go) {
        const engine::Vector2 c = go->GetComponent<engine::Collider2D>()->worldCenter();
        return engine::Camera::main()->WorldToScreenPoint({c.x, c.y, 0});
    }
};

TEST_F(FurnitureSceneTest, TheSchoolyardUsesEveryPieceOfFurniture) {
    Open("santruong");
    Step(2);

    GameObject* board = With<game::more>();
    ASSERT_NE(board, nullptr) << "a more-games button";
    EXPECT_TRUE(board->activeInHierarchy());

    GameObject* ball = With<game::lb_drag>();
    ASSERT_NE(ball, nullptr) << "something to drag";
    const engine::Vector3 from = ScreenOf(ball);
    const engine::Vector3 was = ball->transform().position();
    // The press is 5 pixels off centre and the move ends 105 off, so the pointer travels 100
    // pixels across and 40 up. A ball that jumped to the pointer would miss the expected place by
    // those 5 pixels.
    engine::Input::Queue({engine::InputEvent::Kind::PointerDown, {from.x + 5, from.y}});
    Step();
    engine::Input::Queue({engine::InputEvent::Kind::PointerMove, {from.x + 105, from.y + 40}});
    Step();
    // The view is 20 world units high. On a screen 720 pixels high a pixel is 0.028 units, and 100
    // pixels are about 2.8.
    const float perPixel = 20.f / static_cast<float>(engine::Screen::height);
    EXPECT_NEAR(ball->transform().position().x, was.x + 100 * perPixel, 0.05f) << "kept under the finger";
    EXPECT_NEAR(ball->transform().position().y, was.y + 40 * perPixel, 0.05f);
    // The ball is let go before the flag is tapped, so that the tap is a new press and not part of
    // the drag.
    engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {from.x + 105, from.y + 40}});
    Step();

    GameObject* flag = With<game::mouse_di>();
    ASSERT_NE(flag, nullptr) << "an animation that starts on a press";
    auto* waving = flag->GetComponent<engine::Animator>();
    ASSERT_NE(waving, nullptr);
    EXPECT_FALSE(waving->enabled());
    ASSERT_TRUE(Tap(flag));
    EXPECT_TRUE(waving->enabled());
    Step(10);
    EXPECT_TRUE(waving->enabled()) << "it goes on after the press";

    GameObject* statue = With<game::DisableAnim>();
    ASSERT_NE(statue, nullptr) << "an animation kept off";
    auto* still = statue->GetComponent<engine::Animator>();
    ASSERT_NE(still, nullptr);
    // Switching the animator on from outside shows that the component keeps turning it off, rather
    // than doing so once at the start.
    still->SetEnabled(true);
    Step();
    EXPECT_FALSE(still->enabled());
}

// Each leaderboard's rows sit in a scroll view that moves when the rows do not all fit, and a
// drag that starts on a row scrolls it.
TEST_F(FurnitureSceneTest, BothLeaderboardsScrollFromTheirRows) {
    for (int scene : {0, 1}) {
        SCOPED_TRACE(scene == 0 ? "the menu" : "the end screen");
        Open(scene);
        Step(2);
        GameObject* list = nullptr;
        // Several objects may share this name; the one wanted sits directly under a scroll view.
        // If more than one does, the last wins.
        for (GameObject* go : All("lstRank"))
            if (go->transform().parent() && go->transform().parent()->gameObject().GetComponent<engine::ScrollRect>()) list = go;
        ASSERT_NE(list, nullptr) << "the rows scroll";
        engine::ScrollRect* scroll = list->transform().parent()->gameObject().GetComponent<engine::ScrollRect>();
        // A panel may start hidden, so every ancestor up to the root is switched on; one inactive
        // parent would keep the list inactive too.
        for (GameObject* p = &scroll->gameObject(); p; p = p->transform().parent() ? &p->transform().parent()->gameObject() : nullptr)
            p->SetActive(true);
        list->SetActive(true);
        // A frame runs with the list visible before its rows are counted and measured.
        Step();
        ASSERT_GT(list->transform().childCount(), 0);
        for (engine::Transform* row : list->transform().children())
            EXPECT_NE(row->gameObject().GetComponent<game::InteractiveUI>(), nullptr) << row->gameObject().name;
        // Both heights are in canvas units, so they compare directly whatever the screen size.
        const float content = list->GetComponent<engine::RectTransform>()->CanvasRect().height;
        const float view = scroll->viewRect()->CanvasRect().height;
        EXPECT_GT(content, view) << "more rows than fit";

        // Pointer events use screen pixels, so the row is measured in screen space this time.
        const engine::Rect first = list->transform().GetChild(0)->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::Vector2 at{first.x + first.width / 2, first.y + first.height / 2};
        const float before = list->GetComponent<engine::RectTransform>()->anchoredPosition.y;
        engine::Input::Queue({engine::InputEvent::Kind::PointerDown, at});
        Step();
        // Six moves of 20 pixels, one per frame, make a gradual drag of 120 pixels upwards instead
        // of a single jump.
        for (int i = 1; i <= 6; ++i) {
            engine::Input::Queue({engine::InputEvent::Kind::PointerMove, {at.x, at.y + 20.f * static_cast<float>(i)}});
            Step();
        }
        engine::Input::Queue({engine::InputEvent::Kind::PointerUp, {at.x, at.y + 120}});
        Step();
        // The offset is in canvas units and the drag was in pixels, so the test asks for a clear
        // movement, not an exact distance.
        EXPECT_GT(list->GetComponent<engine::RectTransform>()->anchoredPosition.y, before + 10) << "scrolled up";
    }
}

}  // namespace
