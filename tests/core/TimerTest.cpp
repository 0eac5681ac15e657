// The countdown timer's states.

#include "core/Timer.h"

#include <gtest/gtest.h>

namespace quox {
namespace {

// Drives Timer by hand through Init, Update and Over, with Update as its only source of time. The
// handler runs once, on the update that uses up the remaining time, and Start may be called again
// from inside it.
TEST(Timer, CountsDownOnceAndIgnoresUpdatesWhenOver) {
    Timer timer;
    int calls = 0;
    EXPECT_EQ(timer.GetState(), Timer::State::Init);
    EXPECT_EQ(timer.Time(), 0.0f);
    timer.Update(1.0f);
    EXPECT_EQ(timer.GetState(), Timer::State::Init) << "not started";

    timer.Start(1.0f, [&] { ++calls; });
    EXPECT_EQ(timer.GetState(), Timer::State::Update);
    timer.Update(0.25f);
    EXPECT_FLOAT_EQ(timer.Time(), 0.75f);
    EXPECT_EQ(calls, 0);
    timer.Update(0.75f);
    EXPECT_EQ(timer.GetState(), Timer::State::Over);
    EXPECT_EQ(timer.Time(), 0.0f);
    EXPECT_EQ(calls, 1);
    timer.Update(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timer.GetState(), Timer::State::Over);

    timer.Reset();
    EXPECT_EQ(timer.GetState(), Timer::State::Init);
    EXPECT_EQ(timer.Time(), 0.0f);
    timer.Start(0.5f, nullptr);
    timer.Update(2.0f);
    EXPECT_EQ(timer.GetState(), Timer::State::Over) << "an overshoot ends at 0";
    EXPECT_EQ(timer.Time(), 0.0f);
}

TEST(Timer, HandlerMayRestartTheTimer) {
    Timer timer;
    int calls = 0;
    // A named std::function, captured by reference, lets the handler pass itself to Start again.
    std::function<void()> again = [&] {
        if (++calls < 3) {
            timer.Start(1.0f, again);
        }
    };
    timer.Start(1.0f, again);
    // Updates 1 and 2 restart the timer, update 3 does not, and the other seven find it over.
    for (int i = 0; i < 10; ++i) {
        timer.Update(1.0f);
    }
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(timer.GetState(), Timer::State::Over);
}

}  // namespace
}  // namespace quox
