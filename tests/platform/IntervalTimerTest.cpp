#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "IntervalTimer.h"
#include "QtIntervalTimer.h"

namespace {

// Runs the event loop until `done` or `limit` milliseconds have passed.
template <class F>
bool SpinUntil(F done, int limit = 2000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limit)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}
bool Never() { return false; }

struct QtTimers : ::testing::Test {
  TIntervalTimerFactory previous;
  void SetUp() override {
    previous = SetIntervalTimerFactory({});
    InstallQtIntervalTimers();
  }
  void TearDown() override { SetIntervalTimerFactory(std::move(previous)); }
};

TEST_F(QtTimers, TicksWhileEnabledAndStopsWhenDisabled) {
  TIntervalTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 3) timer.SetEnabled(false);
  };
  timer.SetInterval(5);
  ASSERT_TRUE(SpinUntil([&] { return ticks >= 3; }));
  SpinUntil(Never, 100);  // the loop runs on; a stopped timer stays silent
  EXPECT_EQ(ticks, 3);
}

TEST_F(QtTimers, ZeroIntervalDoesNotTick) {
  TIntervalTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(0);
  SpinUntil(Never, 100);
  EXPECT_EQ(ticks, 0);
}

TEST(IntervalTimer, WithoutAFactoryOnlyTicksByHand) {
  auto previous = SetIntervalTimerFactory({});
  TIntervalTimer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetInterval(1);
  timer.Fire();
  timer.SetEnabled(false);
  timer.Fire();
  EXPECT_EQ(ticks, 1);
  SetIntervalTimerFactory(std::move(previous));
}

}  // namespace
