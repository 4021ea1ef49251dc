#include "engine/core/event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/math/vector.h"

using namespace engine;

TEST(Event, SubscribersHearEachInvokeInOrderUntilTheyUnsubscribe) {
    Log::SetTerminalEnabled(false);
    LogCapture log;
    Event<Vector2> onDrag;
    std::vector<std::string> got;
    int first = onDrag.Subscribe([&](Vector2 d) { got.push_back("look " + std::to_string(static_cast<int>(d.x))); });
    int second = 0;
    second = onDrag.Subscribe([&](Vector2 d) {
        got.push_back("tutorial " + std::to_string(static_cast<int>(d.y)));
        onDrag.Unsubscribe(second);  // once is enough
    });
    onDrag.Subscribe([&](Vector2) { throw std::runtime_error("bad handler"); });
    int late = 0;
    onDrag.Subscribe([&](Vector2) {
        if (!late) late = onDrag.Subscribe([&](Vector2) { got.push_back("late"); });
    });
    EXPECT_EQ(onDrag.Subscribe(nullptr), 0);

    struct Case {
        std::function<void()> before;
        Vector2 delta;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {[] {}, {3, 4}, {"look 3", "tutorial 4"}},          // the late one joins after this call
        {[] {}, {5, 6}, {"look 5", "late"}},                 // the second one left itself
        {[&] { onDrag.Unsubscribe(first); }, {7, 8}, {"late"}},
        {[&] { onDrag.Clear(); }, {9, 9}, {}},
    };
    for (const Case& c : cases) {
        got.clear();
        c.before();
        onDrag.Invoke(c.delta);
        EXPECT_EQ(got, c.heard);
    }
    // A throwing handler is logged and does not stop the others.
    EXPECT_EQ(log.Count("Exception: bad handler"), 3);
    EXPECT_FALSE(onDrag);

    // A handler removed by an earlier one in the same call is not called.
    Event<> ping;
    int b = 0;
    int calls = 0;
    ping.Subscribe([&] { ping.Unsubscribe(b); });
    b = ping.Subscribe([&] { ++calls; });
    ping.Invoke();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ping.count(), 1);
}
