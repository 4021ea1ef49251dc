/*
 * Checks that web requests move on with the engine's frame loop: a routine sends one and waits for
 * it while the test only steps frames. The loopback server answers one path at once and holds the
 * other until teardown, which leaves a request open while its routine is stopped or the
 * application shuts down.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/net/web_request.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class Fetcher : public Behaviour {
    YUVO_COMPONENT(Fetcher, Behaviour)
public:
    std::string url;
    std::string got;
    WebResult result = WebResult::InProgress;
    long long doneOnFrame = -1;

    Routine Fetch() {
        auto req = WebRequest::Get(url);
        req->Send();
        // The condition borrows the request: the routine's own local keeps it,
        // so stopping the routine releases it.
        WebRequest* r = req.get();
        co_await WaitUntil([r] { return r->isDone(); });
        result = req->result();
        got = req->text();
        // Set last, so a test that sees a frame number of 0 or more can also rely on result and
        // got.
        doneOnFrame = Time::frameCount();
    }
};

}  // namespace

YUVO_REGISTER(Fetcher) {}

class WebRequestFrames : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        srv.server.Get("/game-data", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("Google Play:1.2.0|1.3.0~\xE2\x94\x90Time For Interstitial Ad:300", "text/plain");
        });
        srv.server.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            srv.teardown.Wait();
            res.set_content("late", "text/plain");
        });
        // The handlers are registered before the server thread starts to serve.
        srv.Start();
    }
    // Steps frames (no explicit polling) until `done`, for at most 10 s.
    bool StepUntil(const std::function<bool()>& done) {
        // The limit is in real time because a reply over a socket does not depend on how many
        // frames have run.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            Step();
        }
        return true;
    }
    // Its destructor opens the teardown gate and joins the server thread, so a handler still held
    // by a test is let go.
    testsupport::LoopbackServer srv;
};

TEST_F(WebRequestFrames, ARoutineWaitsOnARequestThatTheFrameLoopMovesOn) {
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->url = srv.Url("/game-data");
    f->StartCoroutine(f->Fetch());
    EXPECT_EQ(f->result, WebResult::InProgress);
    ASSERT_TRUE(StepUntil([&] { return f->doneOnFrame >= 0; }));
    EXPECT_EQ(f->result, WebResult::Success);
    EXPECT_EQ(f->got, "Google Play:1.2.0|1.3.0~\xE2\x94\x90Time For Interstitial Ad:300");
}

TEST_F(WebRequestFrames, StoppingTheRoutineAbandonsItsRequestAndShutdownEndsTheRest) {
    auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
    f->url = srv.Url("/hold");
    f->StartCoroutine(f->Fetch());
    Step(3);
    EXPECT_EQ(Net::ActiveCount(), 1u);
    f->StopAllCoroutines();
    Step();
    EXPECT_EQ(Net::ActiveCount(), 0u);

    // This request belongs to the test and not to a routine, so it outlives the shutdown and its
    // outcome can still be read.
    auto held = WebRequest::Get(srv.Url("/hold"));
    held->Send();
    engine::Application::Shutdown();
    EXPECT_TRUE(held->isDone());
    EXPECT_EQ(held->error(), "Request aborted");
}
