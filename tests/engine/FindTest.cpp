#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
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
    EXPECT_EQ(root->transform().Find("box"), &box->transform());
    EXPECT_EQ(root->transform().Find("box/deep"), &deep->transform());
    EXPECT_EQ(root->transform().Find("box/none"), nullptr);
    box->SetActive(true);
    EXPECT_EQ(GameObject::Find("deep"), deep);
    EXPECT_EQ(GameObject::Find("root/box/deep"), deep);
}

TEST_F(FindTest, TagsActiveOnlyInOrder) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* c = GameObject::Create("c", &b->transform());
    a->tag = b->tag = c->tag = "girls";
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("girls"), b);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("girls"), (std::vector<GameObject*>{b, c}));
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("none").empty());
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
