/*
 * Checks the object tree: finding by path, sibling order, reparenting, deep copies, component
 * lookup and the flags an object carries. The tests build small hierarchies in the scene that the
 * fixture provides and look at them through `GameObject` and `Transform`. The small components at
 * the top give the copy and lookup tests something to find. `Holder` carries references and a
 * value, while `Door` and `Lamp` share an interface that is not an engine type.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Has one reference of each kind, to an object and to a component, so that the copy test can aim
// one inside the copied tree and the other outside it.
class Holder : public Behaviour {
    YUVO_COMPONENT(Holder, Behaviour)
public:
    Ref<GameObject> target;
    Ref<Transform> other;
    int count = 0;
};
class Second : public Behaviour {
    YUVO_COMPONENT(Second, Behaviour)
};
// An interface that components implement besides their engine base.
struct ISaveable {
    virtual ~ISaveable() = default;
    virtual std::string Key() const = 0;
};
class Door : public Behaviour, public ISaveable {
    YUVO_COMPONENT(Door, Behaviour)
public:
    // The key joins the kind of component with its object's name, so one list of strings shows
    // both what was found and where.
    std::string Key() const override { return "door@" + name(); }
};
class Lamp : public Behaviour, public ISaveable {
    YUVO_COMPONENT(Lamp, Behaviour)
public:
    std::string Key() const override { return "lamp@" + name(); }
};
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

// These are the three members that the copy test expects to find again in an instantiated
// `Holder`.
YUVO_REGISTER(Holder) { type.Field("target", &Holder::target).Field("other", &Holder::other).Field("count", &Holder::count); }
YUVO_REGISTER(Second) {}
YUVO_REGISTER(Door) {}
YUVO_REGISTER(Lamp) {}

using Tree = testsupport::EngineTest;

TEST_F(Tree, PathsWithBlanksAndBracketsIncludeInactiveObjects) {
    GameObject* canvas = GameObject::Create("CANVAS");
    GameObject* bg = GameObject::Create("Background", canvas->transform());
    GameObject* win = GameObject::Create("Window", bg->transform());
    GameObject* sv = GameObject::Create("Scroll View", win->transform());
    GameObject* vp = GameObject::Create("Viewport", sv->transform());
    GameObject* content = GameObject::Create("Content", vp->transform());
    GameObject* other = GameObject::Create("[OTHER]");
    GameObject* blood = GameObject::Create("DeathBlood", other->transform());
    // This takes three of the eight objects out of the active hierarchy: "Scroll View" itself,
    // "Viewport" and "Content". The last two stay active in themselves.
    sv->SetActive(false);

    // A path is relative to the transform it is asked of, and it passes through inactive objects,
    // unlike `GameObject::Find` below.
    EXPECT_EQ(canvas->transform()->Find("Background/Window/Scroll View/Viewport/Content"), content->transform());
    EXPECT_EQ(other->transform()->Find("DeathBlood"), blood->transform());
    EXPECT_EQ(canvas->transform()->Find("Background/Nope"), nullptr);
    EXPECT_EQ(content->Path(), "CANVAS/Background/Window/Scroll View/Viewport/Content");
    // Active search skips the inactive branch; the inclusive one finds it.
    EXPECT_EQ(GameObject::Find("Content"), nullptr);
    EXPECT_EQ(GameObject::FindIncludingInactive("Content"), content);
    EXPECT_EQ(GameObject::Find("[OTHER]/DeathBlood"), blood);

    auto all = AllGameObjects(true);
    std::vector<std::string> names;
    for (auto* g : all) names.push_back(g->name());
    // Parents come before their children and a whole branch before the next root, here in the
    // order of creation.
    EXPECT_EQ(names, (std::vector<std::string>{"CANVAS", "Background", "Window", "Scroll View", "Viewport",
                                               "Content", "[OTHER]", "DeathBlood"}));
    // The eight objects less the three below and including the inactive "Scroll View".
    EXPECT_EQ(AllGameObjects(false).size(), 5u);
}

TEST_F(Tree, FindAcrossTwoScenesAndSiblingOrder) {
    GameObject::Create("inFirst");
    Scene* second = SceneManager::CreateScene("Second");
    GameObject* g = GameObject::CreateIn("_LEVEL_EXTRA_DATA_", second);
    // The search covers the loaded scenes together: "inFirst" lives in one and this object in the
    // other.
    EXPECT_EQ(GameObject::Find("_LEVEL_EXTRA_DATA_"), g);
    EXPECT_EQ(g->scene(), second);

    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", p->transform());
    GameObject* b = GameObject::Create("b", p->transform());
    GameObject* c = GameObject::Create("c", p->transform());
    // The order goes from a, b, c to c, a, b, which puts `a` at index 1. Moving `b` to the front
    // then gives b, c, a.
    c->transform()->SetSiblingIndex(0);
    EXPECT_EQ(p->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(p->transform()->GetChild(0), b->transform());
    // Valid indices are 0 to 2; one past the end gives null.
    EXPECT_EQ(p->transform()->GetChild(3), nullptr);
    // To the scene root.
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(p->transform()->childCount(), 2);
    EXPECT_EQ(a->transform()->parent(), nullptr);
    // Leaving its parent makes `a` a root of the same scene and does not move it to another.
    EXPECT_EQ(a->scene(), p->scene());
}

TEST_F(Tree, ReparentKeepsWorldPoseOrLocalValues) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});

    GameObject* keep = GameObject::Create("keep");
    keep->transform()->SetPosition({1, 2, 3});
    // With true the world pose is kept, so the local values are recomputed. Under a parent of
    // scale 2 the local scale has to become 0.5 for the world scale to stay 1.
    keep->transform()->SetParent(parent->transform(), true);
    ExpectNear(keep->transform()->position(), {1, 2, 3});
    ExpectNear(keep->transform()->lossyScale(), {1, 1, 1});

    GameObject* local = GameObject::Create("local");
    local->transform()->SetPosition({1, 0, 0});
    // With false the local values are kept, so the object jumps in the world: (1, 0, 0) is
    // doubled, turned to (0, 0, -2) and moved by the parent's (10, 0, 0).
    local->transform()->SetParent(parent->transform(), false);
    ExpectNear(local->transform()->localPosition(), {1, 0, 0});
    // Local +X of a parent yawed 90 degrees points to world -Z, scaled by 2.
    ExpectNear(local->transform()->position(), {10, 0, -2});
    ExpectNear(local->transform()->forward(), Vector3::right());
    // No cycles.
    parent->transform()->SetParent(local->transform());
    // `local` is a child of `parent` at this point, so the request is refused and `parent` remains
    // a root.
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    // Detaching drops the count at once and keeps every child's world pose.
    parent->transform()->DetachChildren();
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(local->transform()->parent(), nullptr);
    ExpectNear(local->transform()->position(), {10, 0, -2});
    ExpectNear(keep->transform()->position(), {1, 2, 3});
}

TEST_F(Tree, InstantiateCopiesDeeplyAndPointsInnerReferencesIntoTheCopy) {
    GameObject* root = GameObject::Create("Item");
    GameObject* inner = GameObject::Create("Inner", root->transform());
    GameObject* outside = GameObject::Create("Outside");
    GameObject* hidden = GameObject::Create("Hidden", root->transform());
    hidden->SetActive(false);
    auto* h = root->AddComponent<Holder>();
    root->AddComponent<Second>()->SetEnabled(false);
    // The two references differ on purpose: `target` lies within the tree to be copied and `other`
    // outside it.
    h->target = inner;
    h->other = outside->transform();
    h->count = 7;
    root->SetLayer(9);

    GameObject* cell = GameObject::Create("Cell");
    GameObject* copy = Instantiate(root, cell->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Item");
    EXPECT_EQ(copy->transform()->parent(), cell->transform());
    EXPECT_EQ(copy->layer(), 9);
    // The transform is a component too and comes first; `Holder` and `Second` follow in the order
    // they were added.
    ASSERT_EQ(copy->components().size(), 3u);
    EXPECT_NE(dynamic_cast<Holder*>(copy->components()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<Second*>(copy->components()[2].get()), nullptr);
    EXPECT_FALSE(copy->GetComponent<Second>()->enabled());
    auto* hc = copy->GetComponent<Holder>();
    EXPECT_EQ(hc->count, 7);
    // A reference into the source tree must lead to the matching object of the copy. Left as it
    // was, the copy would act on the original's "Inner".
    EXPECT_EQ(hc->target.get(), copy->transform()->Find("Inner")->gameObject());
    // What lies outside the copied tree has no counterpart, so the reference still points to the
    // same object.
    EXPECT_EQ(hc->other.get(), outside->transform());
    // The inactive child is copied along, with its own flag still off.
    EXPECT_FALSE(copy->transform()->Find("Hidden")->gameObject()->activeSelf());
    // Switching `Second` off affects that component alone, so the copied `Holder` runs.
    EXPECT_TRUE(hc->isActiveAndEnabled());
}

TEST_F(Tree, ComponentsByTypeInterfaceAndNameInComponentAndHierarchyOrder) {
    GameObject* room = GameObject::Create("Room");
    room->AddComponent<Lamp>();
    room->AddComponent<Second>();
    room->AddComponent<Door>();
    GameObject* a = GameObject::Create("a", room->transform());
    a->AddComponent<Door>();
    GameObject* off = GameObject::Create("off", room->transform());
    off->AddComponent<Lamp>();
    off->SetActive(false);
    // Made after "off" but placed under `a`. The expected order therefore tells a walk down each
    // branch, which gives "lamp@b" before "lamp@off", from one by creation.
    GameObject* b = GameObject::Create("b", a->transform());
    b->AddComponent<Lamp>();

    auto keys = [](const std::vector<ISaveable*>& v) {
        std::vector<std::string> out;
        for (auto* i : v) out.push_back(i->Key());
        return out;
    };
    // `Second` sits between the two but does not implement the interface, so it is passed over.
    EXPECT_EQ(keys(room->GetComponents<ISaveable>()), (std::vector<std::string>{"lamp@Room", "door@Room"}));
    EXPECT_EQ(keys(room->GetComponentsInChildren<ISaveable>()),
              (std::vector<std::string>{"lamp@Room", "door@Room", "door@a", "lamp@b"}));
    EXPECT_EQ(keys(room->GetComponentsInChildren<ISaveable>(true)),
              (std::vector<std::string>{"lamp@Room", "door@Room", "door@a", "lamp@b", "lamp@off"}));
    EXPECT_EQ(room->GetComponent<ISaveable>()->Key(), "lamp@Room");
    // `b` has no door of its own, so the search climbs. It stops at the nearest parent that has
    // one, though the room has a door as well.
    EXPECT_EQ(b->GetComponentInParent<Door>(), a->GetComponent<Door>());

    // By registered name (a base name finds the first that is one), and the name as text.
    struct Case {
        const char* name;
        const char* found;  // type name of the component found, or nullptr
    };
    // "Behaviour" finds the lamp because it was added first; the transform before it is not a
    // behaviour. "Holder" is registered but not on the room, and "NoSuchType" is not registered;
    // both give null.
    const Case cases[] = {{"Door", "Door"}, {"Second", "Second"}, {"Behaviour", "Lamp"}, {"Transform", "Transform"},
                          {"Holder", nullptr}, {"NoSuchType", nullptr}};
    for (const Case& c : cases) {
        Component* got = room->GetComponent(c.name);
        if (c.found) {
            // An assertion that ends the test, since the next line reads through the pointer.
            ASSERT_NE(got, nullptr) << c.name;
            EXPECT_EQ(got->GetType().name, c.found);
        } else {
            EXPECT_EQ(got, nullptr) << c.name;
        }
    }
}

TEST_F(Tree, NamesTagsLayersAndTheStaticFlagAreTheObjectsOwn) {
    GameObject* g = GameObject::Create("[WHITE_FLASH_UI]", GameObject::Create("_INTRO_")->transform());
    EXPECT_EQ(GameObject::Find("_INTRO_/[WHITE_FLASH_UI]"), g);
    g->SetName("Flash");
    // A rename takes effect at once: the new path finds the object and the old one no longer does.
    EXPECT_EQ(GameObject::Find("_INTRO_/Flash"), g);
    EXPECT_EQ(GameObject::Find("_INTRO_/[WHITE_FLASH_UI]"), nullptr);
    EXPECT_EQ(g->tag(), "Untagged");
    g->SetTag("Enemy");
    EXPECT_TRUE(g->CompareTag("Enemy"));
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), std::vector<GameObject*>{g});
    // The loop ends on 31, the highest layer, and the refused 32 below must leave that value in
    // place.
    for (int layer : {0, 21, 31}) {
        g->SetLayer(layer);
        EXPECT_EQ(g->layer(), layer);
    }
    g->SetLayer(32);  // refused, reported
    EXPECT_EQ(g->layer(), 31);
    EXPECT_TRUE(log.ContainsPart("layer 32 is outside 0..31"));
    EXPECT_FALSE(g->isStatic());
    g->SetStatic(true);
    EXPECT_TRUE(g->isStatic());
    // Children in sibling order, inactive ones included, each with its own flags.
    GameObject* p = GameObject::Create("p");
    for (const char* n : {"c0", "c1", "c2"}) GameObject::Create(n, p->transform());
    p->transform()->GetChild(1)->gameObject()->SetActive(false);
    p->SetActive(false);
    std::vector<std::string> seen;
    for (int i = 0; i < p->transform()->childCount(); ++i) {
        GameObject* c = p->transform()->GetChild(i)->gameObject();
        // The first sign is the object's own flag and the second its state in the hierarchy. With
        // the parent off the second is "-" throughout, while the first still shows that just c1
        // was switched off itself.
        seen.push_back(c->name() + (c->activeSelf() ? "+" : "-") + (c->activeInHierarchy() ? "+" : "-"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c0+-", "c1--", "c2+-"}));
}
