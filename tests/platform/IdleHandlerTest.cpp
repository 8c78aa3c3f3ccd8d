#include <gtest/gtest.h>

#include <QCoreApplication>

#include "IdleHandler.h"
#include "SystemDialogs.h"

namespace {
// Serves events until `until` holds, at most `rounds` times.
template <typename F>
void ServeEvents(F until, int rounds = 1000) {
  for (int i = 0; i < rounds && !until(); ++i) QCoreApplication::processEvents();
}
}  // namespace

TEST(IdleHandler, RepeatsWhileNotDoneAndWaitsOnceDone) {
  TIdleHandler idle;
  int calls = 0;
  idle.SetOnIdle([&](bool& done) { done = ++calls >= 5; });
  ServeEvents([&] { return idle.IsWaiting(); });
  EXPECT_EQ(calls, 5);
  EXPECT_TRUE(idle.IsWaiting());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(calls, 5) << "a done handler is not called again until woken";
  idle.Wake();
  ServeEvents([&] { return calls > 5; });
  EXPECT_EQ(calls, 6);
}

TEST(IdleHandler, PausesWhileASystemDialogIsOpen) {
  TIdleHandler idle;
  int calls = 0;
  idle.SetOnIdle([&](bool& done) {
    ++calls;
    done = false;
  });
  ServeEvents([&] { return calls > 0; });
  int callsWhileOpen = -1;
  SystemDialogs::SetMessageAnswer([&](const SystemDialogs::TMessage&) {
    const int before = calls;
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    callsWhileOpen = calls - before;
    return SystemDialogs::TResult::Ok;
  });
  SystemDialogs::Message(nullptr, {"c", "t"});
  SystemDialogs::SetMessageAnswer({});
  EXPECT_EQ(callsWhileOpen, 0);
  const int after = calls;
  // The paused handler looks again on a slower timer; wait for it rather than spin.
  for (int i = 0; i < 100 && calls == after; ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  EXPECT_GT(calls, after) << "runs on once the box is closed";
}
