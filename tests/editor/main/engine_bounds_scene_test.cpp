// The centre of a group of objects, as the Level Designer aims its camera:
// the box around their colliders (and renderers), inactive objects and
// objects without either left out.

#include <gtest/gtest.h>

#include "editor/main/engine.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "tests/support/engine_fixture.h"

namespace {

class GroupCentreTest : public testsupport::EngineTest {
protected:
    engine::GameObject* Box(const char* name, engine::Vector3 at, float size, engine::Transform* parent = nullptr) {
        auto* go = engine::GameObject::Create(name, parent);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->size = {size, size, size};
        return go;
    }
    static void ExpectNear(engine::Vector3 got, engine::Vector3 want) {
        EXPECT_NEAR(got.x, want.x, 0.1f);
        EXPECT_NEAR(got.y, want.y, 0.1f);
        EXPECT_NEAR(got.z, want.z, 0.1f);
    }
};

TEST_F(GroupCentreTest, TheCentreOfTheBoxAroundTheActiveObjectsColliders) {
    auto* a = Box("A", {0, 0, 0}, 2);
    auto* b = Box("B", {10, 4, 0}, 2);
    auto* hidden = Box("Hidden", {100, 0, 0}, 2, b->transform());
    hidden->SetActive(false);
    Step();
    ExpectNear(Tavrel::Engine::GetTransformCenterPosition({a->transform()}), {0, 0, 0});
    ExpectNear(Tavrel::Engine::GetTransformCenterPosition({a->transform(), b->transform()}), {5, 2, 0});
}

TEST_F(GroupCentreTest, AnObjectWithoutCollidersAddsNothingToTheBox) {
    auto* point = engine::GameObject::Create("Point");
    point->transform()->SetPosition({50, 0, 0});  // no collider: contributes nothing
    auto* a = Box("A", {10, 0, 0}, 2);
    Step();
    ExpectNear(Tavrel::Engine::GetTransformCenterPosition({point->transform(), a->transform()}), {10, 0, 0});
}

}  // namespace
