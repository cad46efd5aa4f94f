/*
 * Checks that app::KeptFind, a lookup by name that is asked again and again, agrees with
 * GameObject::Find after the scene changes under it. The first test builds a fresh Scene for each
 * table row, asks the lookup before the change so that an answer is already held, applies the
 * change and asks again. The second starts from a name that matches nothing and follows the object
 * as it appears, is hidden through its parent and is shown again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SelfPlay.h"
#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using engine::GameObject;
using testsupport::EngineTest;

namespace {

class KeptFindTest : public EngineTest {};

// A small scene: a and b are roots, "box" is under b and again under a hidden holder.
struct Scene {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* box = GameObject::Create("box", &b->transform());
    GameObject* holder = GameObject::Create("holder");
    GameObject* spare = GameObject::Create("box", &holder->transform());
    GameObject* made = nullptr;
    // Hiding the holder leaves spare inactive through its parent, so the first box a search can
    // find is the one under b.
    Scene() { holder->SetActive(false); }
};

// After each change the kept answer, asked as the autopilot asks every frame, is the one a fresh
// search gives.
TEST_F(KeptFindTest, FollowsEveryChangeAFreshSearchSees) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::function<GameObject*(Scene&)> expected;
    };
    // Which box wins follows root order: a was created before b, and b before holder. A box placed
    // under a therefore beats s.box, while showing the holder changes nothing as long as s.box is
    // active.
    const std::vector<Case> cases = {
        {"nothing", [](Scene&) {}, [](Scene& s) { return s.box; }},
        {"deactivated", [](Scene& s) { s.box->SetActive(false); }, [](Scene&) { return nullptr; }},
        {"parent deactivated", [](Scene& s) { s.b->SetActive(false); }, [](Scene&) { return nullptr; }},
        {"the other shown", [](Scene& s) { s.holder->SetActive(true); }, [](Scene& s) { return s.box; }},
        {"the other shown, the first hidden",
         [](Scene& s) {
             // Both changes happen between two questions, so the lookup has to move straight from
             // one object to the other without ever being asked while there was none.
             s.holder->SetActive(true);
             s.box->SetActive(false);
         },
         [](Scene& s) { return s.spare; }},
        {"an earlier one made", [](Scene& s) { s.made = GameObject::Create("box", &s.a->transform()); },
         [](Scene& s) { return s.made; }},
        {"moved under the hidden holder", [](Scene& s) { s.box->transform().SetParent(&s.holder->transform()); },
         [](Scene&) { return nullptr; }},
        {"the other moved ahead", [](Scene& s) { s.spare->transform().SetParent(&s.a->transform()); },
         [](Scene& s) { return s.spare; }},
        {"destroyed",
         [](Scene& s) {
             engine::Destroy(s.box);
             Step();
         },
         [](Scene&) { return nullptr; }},
        {"renamed away", [](Scene& s) { s.box->name = "crate"; }, [](Scene&) { return nullptr; }},
        {"retagged", [](Scene& s) { s.box->tag = "Player"; }, [](Scene& s) { return s.box; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        app::KeptFind box("box");
        // The first call does the search and the second repeats it with nothing changed, so the
        // change below meets an answer already in use.
        ASSERT_EQ(box(), s.box);  // an answer kept before the change
        ASSERT_EQ(box(), s.box);
        c.change(s);
        GameObject* want = c.expected(s);
        // The plain search is held to the same expectation, which tells a wrong table row from a
        // stale kept answer.
        EXPECT_EQ(GameObject::Find("box"), want);
        EXPECT_EQ(box(), want);
        EXPECT_EQ(box(), want);
        // Destroying the three roots takes their children along, including a made or moved box,
        // and the step completes it. A box left over would be found in the next row's scene.
        engine::Destroy(s.a);
        engine::Destroy(s.b);
        engine::Destroy(s.holder);
        Step();
    }
}

// "None" is kept too, and given up once the object appears.
TEST_F(KeptFindTest, AKeptNoneEndsWhenTheObjectAppears) {
    app::KeptFind board("board");
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(board(), nullptr);
    GameObject* root = GameObject::Create("root");
    GameObject* made = GameObject::Create("board", &root->transform());
    EXPECT_EQ(board(), made);
    // The board itself stays active here; hiding its parent alone must end the kept answer.
    root->SetActive(false);
    EXPECT_EQ(board(), nullptr);
    root->SetActive(true);
    EXPECT_EQ(board(), made);
}

}  // namespace
