/*
 * Checks searches by name, path, tag and component type on small hierarchies whose objects are
 * switched, moved and destroyed between searches. Searches over the whole world skip an object if
 * it or an ancestor is inactive, while a search from a transform finds inactive ones too. Tag
 * results follow hierarchy order, and a kept answer must be renewed after any change that affects
 * it.
 */
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/object/World.h"
#include "support/Fixture.h"

using namespace engine;
using testsupport::EngineTest;

namespace {

class FindTest : public EngineTest {};

TEST_F(FindTest, FindSeesActiveObjectsOnlyButTransformFindSeesAll) {
    auto* root = GameObject::Create("root");
    auto* box = GameObject::Create("box", &root->transform());
    auto* deep = GameObject::Create("deep", &box->transform());
    box->SetActive(false);
    EXPECT_EQ(GameObject::Find("box"), nullptr);
    EXPECT_EQ(GameObject::Find("deep"), nullptr);  // active self, inactive parent
    // The path is relative to the transform it is asked on, so it begins with a child's name and
    // leaves out "root".
    EXPECT_EQ(root->transform().Find("box"), &box->transform());
    EXPECT_EQ(root->transform().Find("box/deep"), &deep->transform());
    EXPECT_EQ(root->transform().Find("box/none"), nullptr);
    box->SetActive(true);
    EXPECT_EQ(GameObject::Find("deep"), deep);
    // The search over the whole world also takes a path, which here begins at the root object.
    EXPECT_EQ(GameObject::Find("root/box/deep"), deep);
}

TEST_F(FindTest, TagsActiveOnlyInOrder) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c", &b->transform());
    a->tag = b->tag = c->tag = "girls";
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("girls"), b);
    // With a inactive, b comes first, followed by its child c.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("girls"), (std::vector<GameObject*>{b, c}));
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("none").empty());
}

// Asked again and again, as components do every frame, both answers follow every change they
// depend on, each made between two questions.
TEST_F(FindTest, RepeatedTagSearchesFollowEveryChange) {
    using List = std::vector<GameObject*>;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* holder = GameObject::Create("holder");
    a->tag = b->tag = "girls";
    // The first-only search gives the list's first, from the same kept answer.
    auto girls = [] {
        // Asks both ways each time, so the list and the first-only search cannot drift apart
        // unnoticed.
        List all = GameObject::FindGameObjectsWithTag("girls");
        EXPECT_EQ(GameObject::FindWithTag("girls"), all.empty() ? nullptr : all.front());
        return all;
    };
    EXPECT_EQ(girls(), (List{a, b}));
    // Nothing changed since the last question, so this one checks that a repeated answer equals
    // the first.
    EXPECT_EQ(girls(), (List{a, b}));

    b->tag = "boys";  // tag
    EXPECT_EQ(girls(), (List{a}));
    b->tag = "girls";
    a->SetActive(false);  // activation
    EXPECT_EQ(girls(), (List{b}));
    a->SetActive(true);
    holder->SetActive(false);
    b->transform().SetParent(&holder->transform());  // parent: now under an inactive object
    EXPECT_EQ(girls(), (List{a}));
    holder->SetActive(true);
    EXPECT_EQ(girls(), (List{a, b}));
    // Both are now children of holder. b joined first, so a comes second although it was created
    // first.
    a->transform().SetParent(&holder->transform());  // order follows the hierarchy
    EXPECT_EQ(girls(), (List{b, a}));

    auto* c = GameObject::Create("c");  // creation
    c->tag = "girls";
    EXPECT_EQ(girls(), (List{b, a, c}));
    // Takes effect at the end of the frame, hence the Step; b and a go with holder, and c is left.
    Destroy(holder);  // destruction, children with it
    Step();
    EXPECT_EQ(girls(), (List{c}));
    c->SetActive(false);
    EXPECT_EQ(girls(), List{});
    EXPECT_EQ(GameObject::FindWithTag("girls"), nullptr);
}

TEST_F(FindTest, GetComponentInChildrenSkipsInactiveUnlessAsked) {
    struct Marker : Behaviour {};
    auto* root = GameObject::Create("root");
    auto* kid = GameObject::Create("kid", &root->transform());
    auto* m = kid->AddComponent<Marker>();
    kid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

}  // namespace
