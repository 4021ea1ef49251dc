#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

// Says on stderr when it is freed; the routine's frame says so too.
class Noisy : public Behaviour {
    YUVO_COMPONENT(Noisy, Behaviour)
public:
    ~Noisy() override { std::fprintf(stderr, "freed %s\n", name().c_str()); }
    struct FrameLocal {
        ~FrameLocal() { std::fprintf(stderr, "routine frame freed\n"); }
    };
    Routine Wait() {
        FrameLocal local;
        for (;;) co_await NextFrame();
    }
};

}  // namespace

YUVO_REGISTER(Noisy) {}

namespace {

// A program that quits without tearing the world down leaves its objects to
// the static destructors; those must free them while the world's lists live.
void RunAndExitWithoutShutdown() {
    AppOptions o;
    o.headless = true;
    Application::Init(o);
    SceneManager::CreateScene("Level");
    GameObject::Create("live")->AddComponent<Noisy>();
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Noisy>();
    DontDestroyOnLoad(kept);
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Noisy>()->SetEnabled(false);
    Application::Step(0.02f);
    GameObject* waiting = GameObject::Create("waiting");
    waiting->AddComponent<Noisy>()->StartCoroutine(waiting->GetComponent<Noisy>()->Wait());
    GameObject* dying = GameObject::Create("dying");
    dying->AddComponent<Noisy>();
    Destroy(dying);  // still queued at exit
    std::fflush(stderr);
    std::exit(0);
}

TEST(WorldAtExitDeathTest, ProcessExitWithScenesStillLoadedFreesEveryObjectCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using ::testing::HasSubstr;
    EXPECT_EXIT(RunAndExitWithoutShutdown(), ::testing::ExitedWithCode(0),
                ::testing::AllOf(HasSubstr("routine frame freed"), HasSubstr("freed live\n"),
                                 HasSubstr("freed kept\n"), HasSubstr("freed off\n"),
                                 HasSubstr("freed waiting\n"), HasSubstr("freed dying\n")));
}

}  // namespace
