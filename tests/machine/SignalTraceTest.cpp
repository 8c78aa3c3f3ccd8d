/*
 * Checks a ring of value runs: each Sample adds cycles to the current run, a SetValue before the
 * next Sample starts a new run, and a full ring overwrites its oldest run.
 */
#include <gtest/gtest.h>

#include "SignalTrace.h"

namespace {

TEST(SignalTrace, RunsGrowAndChangesStartNewOnes) {
  TSignalTrace trace;
  trace.Sample(100);
  EXPECT_EQ(trace.GetCurrentIndex(), 0u);
  EXPECT_EQ(trace.GetRunDuration(0), 100u);
  trace.SetValue(1);
  // With no argument one cycle is sampled, so the saved cycles reach 100 + 1 = 101.
  trace.Sample();
  EXPECT_EQ(trace.GetCurrentIndex(), 1u);
  EXPECT_EQ(trace.GetRunValue(1), 1);
  EXPECT_EQ(trace.GetSavedCycles(), 101u);
  trace.SetEnabled(false);
  // While disabled, sampling adds no cycles.
  trace.Sample(5);
  EXPECT_EQ(trace.GetSavedCycles(), 101u);
  trace.SetEnabled(true);
  trace.Clear();
  EXPECT_EQ(trace.GetSavedCycles(), 0u);
  // An empty ring takes the first value without an empty run before it.
  trace.Sample(3);
  EXPECT_EQ(trace.GetCurrentIndex(), 0u);
  // Clear keeps the value set before it, so the new first run holds 1.
  EXPECT_EQ(trace.GetRunValue(0), 1);
}

TEST(SignalTrace, FullRingDropsTheOldestRun) {
  TSignalTrace trace;
  // Alternating values make each sample start a new run, filling every slot: 7 cycles first, then
  // 2 each.
  for (std::uint32_t i = 0; i < TSignalTrace::RingSize; ++i) {
    trace.SetValue(std::uint16_t(i & 1));
    trace.Sample(i == 0 ? 7 : 2);
  }
  EXPECT_EQ(trace.GetOldestIndex(), 0u);
  EXPECT_EQ(trace.GetSavedCycles(), 7u + 2u * (TSignalTrace::RingSize - 1));
  EXPECT_TRUE(trace.AllValuesDrawn(TSignalTrace::RingSize - 1));
  // The ring's last slot holds a run of its own like every other.
  EXPECT_EQ(trace.GetCurrentIndex(), TSignalTrace::RingSize - 1);
  EXPECT_EQ(trace.GetRunValue(TSignalTrace::RingSize - 1), 1);
  EXPECT_EQ(trace.GetRunDuration(TSignalTrace::RingSize - 1), 2u);
  trace.SetValue(0);
  // One more change wraps to slot 0 and overwrites the 7-cycle run, so the total loses 7 and gains
  // 4.
  trace.Sample(4);
  EXPECT_EQ(trace.GetCurrentIndex(), 0u);
  EXPECT_EQ(trace.GetRunValue(0), 0);
  EXPECT_EQ(trace.GetRunDuration(0), 4u);
  EXPECT_EQ(trace.GetRunValue(TSignalTrace::RingSize - 1), 1);
  EXPECT_EQ(trace.GetOldestIndex(), 1u);
  EXPECT_EQ(trace.GetSavedCycles(), 4u + 2u * (TSignalTrace::RingSize - 1));
  EXPECT_TRUE(trace.AllValuesDrawn(0));
}

}  // namespace
