/*
 * Checks what happens when one behaviour changes another in the middle of an update pass. Two
 * actors are made in a fixed order. The first runs a change on the later one from inside its own
 * `Update`, and the names logged in `Updates()` show who ran in that frame and in the next. Each
 * case ends by clearing the world, so the cases do not affect one another.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

std::vector<std::string>& Updates() {
    static std::vector<std::string> u;
    return u;
}

// Logs its updates; the first one to update runs `act` once.
class Actor : public Behaviour {
    YUVO_COMPONENT(Actor, Behaviour)
public:
    // Set by the test after the first frame, and empty in the other actors.
    std::function<void()> act;
    void Update() override {
        Updates().push_back(gameObject()->name());
        // Taken out of the member before the call, so it runs once. The explicit null is needed
        // because a moved-from `std::function` may hold anything.
        if (auto a = std::move(act)) {
            act = nullptr;
            a();
        }
    }
};

}  // namespace

YUVO_REGISTER(Actor) {}

class UpdatePass : public testsupport::EngineTest {};

// The pass keeps its own list of who may update; each change to a later
// behaviour in the middle of a pass must reach it at once.
TEST_F(UpdatePass, ChangesMadeDuringThePassReachTheBehavioursLaterInIt) {
    struct Case {
        const char* what;
        std::function<void(Actor* later)> change;
        std::vector<std::string> thisFrame, nextFrame;
    };
    const Case cases[] = {
        {"destroyed", [](Actor* later) { Destroy(later->gameObject()); }, {"first"}, {"first"}},
        {"disabled", [](Actor* later) { later->SetEnabled(false); }, {"first"}, {"first"}},
        {"deactivated", [](Actor* later) { later->gameObject()->SetActive(false); }, {"first"}, {"first"}},
        {"disabled and enabled again (updates from the next frame)",
         [](Actor* later) {
             later->SetEnabled(false);
             later->SetEnabled(true);
         },
         {"first"},
         {"first", "later"}},
        {"a new one made (updates after its Start)",
         [](Actor*) { GameObject::Create("new")->AddComponent<Actor>(); },
         {"first", "later"},
         {"first", "later", "new"}},
        {"freed at once", [](Actor* later) { DestroyImmediate(later->gameObject()); }, {"first"}, {"first"}},
        {"disabled after enough new ones were made to move the list",
         [](Actor* later) {
             // Adding this many in mid-pass can make the list reallocate, so a position remembered
             // before the change would no longer serve to take `later` out.
             for (int i = 0; i < 300; ++i) GameObject::Create("new")->AddComponent<Actor>();
             later->SetEnabled(false);
         },
         {"first"},
         [] {
             // The next frame has 301 entries: "first", then the 300 new ones, which by then may
             // update.
             std::vector<std::string> v{"first"};
             v.insert(v.end(), 300, "new");
             return v;
         }()},
    };
    for (const Case& c : cases) {
        Actor* first = GameObject::Create("first")->AddComponent<Actor>();
        Actor* later = GameObject::Create("later")->AddComponent<Actor>();
        // A first frame lets both actors start. It is cleared from the log, so that only the
        // frames after it are compared.
        Step();
        Updates().clear();
        // Runs during the first actor's `Update`, when the later one has not had its turn in this
        // pass.
        first->act = [&c, later] { c.change(later); };
        Step();
        EXPECT_EQ(Updates(), c.thisFrame) << c.what;
        Updates().clear();
        Step();
        EXPECT_EQ(Updates(), c.nextFrame) << c.what;
        Updates().clear();
        SceneManager::Reset();
        // The reset took the fixture's scene away, so `scene` has to point to a new one before the
        // next case creates objects.
        scene = SceneManager::CreateScene("Test");
    }
}
