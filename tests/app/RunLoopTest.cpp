#include <gtest/gtest.h>

#include "AddrDecoder.h"
#include "AppFixtures.h"
#include "MachineFakes.h"
#include "RunLoop.h"

namespace {
struct TRunLoopRig : TBusBoard {
  TAddressDecoder* Decoder = decoder;
  TFakeProcessor* Cpu = new TFakeProcessor(&form);
  TFakePeripheral* Pia = new TFakePeripheral(&form, "pia");
  TFakePeripheral* Ptm = new TFakePeripheral(&form, "ptm");
  TFakePeripheral* Acia = new TFakePeripheral(&form, "acia");
  TRunLoop Loop{*Decoder, {Cpu, Pia, Ptm, Acia}, Cpu->RegPC};
  std::vector<bool> RunningChanges;
  TRunLoopRig() {
    Loop.OnRunningChanged = [this](bool r) { RunningChanges.push_back(r); };
  }
};
}  // namespace

TEST(RunLoop, StoppedIdleCallDoesNothingAndWaits) {
  TRunLoopRig rig;
  EXPECT_TRUE(rig.Loop.ApplicationIdle());
  EXPECT_EQ(rig.Cpu->Steps, 0);
}

TEST(RunLoop, IdleCallRunsHundredStepsAndPassesTheProcessorCyclesOn) {
  TRunLoopRig rig;
  rig.Cpu->Cycles = 5;
  rig.Loop.SetRunning(true);
  EXPECT_FALSE(rig.Loop.ApplicationIdle());
  EXPECT_EQ(rig.Cpu->Steps, 100);
  EXPECT_EQ(rig.Loop.GetCycleCounter(), 500);
  for (TFakePeripheral* p : {rig.Pia, rig.Ptm, rig.Acia}) {
    ASSERT_EQ(p->Received.size(), 100u) << p->Name;
    EXPECT_EQ(p->Received.front(), 5);
  }
  EXPECT_FALSE(rig.Loop.ApplicationIdle());
  EXPECT_EQ(rig.Cpu->Steps, 200);
}

TEST(RunLoop, BreakpointStopsAfterTheInstructionBeforeItAndRestartRunsOver) {
  TRunLoopRig rig;
  rig.Cpu->RegPC = 0x0400;
  rig.Decoder->SetBreakpoint(0x0401, true);
  rig.Loop.SetRunning(true);
  EXPECT_TRUE(rig.Loop.ApplicationIdle());
  EXPECT_EQ(rig.Cpu->Steps, 1);
  EXPECT_FALSE(rig.Loop.GetRunning());
  ASSERT_FALSE(rig.memo->Lines.empty());
  EXPECT_EQ(rig.memo->Lines.back(),
            "Breakpoint bei Adresse ($0401) erreicht: System wird angehalten;");
  EXPECT_EQ(rig.beeps.Count, 1);
  EXPECT_EQ(rig.RunningChanges, (std::vector<bool>{true, false}));
  EXPECT_EQ(rig.Loop.GetCycleCounter(), 4);

  // Starting on the breakpoint executes the instruction there without stopping first.
  rig.Loop.SetRunning(true);
  EXPECT_FALSE(rig.Loop.ApplicationIdle());
  EXPECT_EQ(rig.Cpu->Steps, 101);
  EXPECT_TRUE(rig.Loop.GetRunning());
}

TEST(RunLoop, CycleCounterWrapsAtSixteenBits) {
  TRunLoopRig rig;
  rig.Cpu->Cycles = 10;
  std::vector<std::uint16_t> shown;
  rig.Loop.OnCycleCounterChanged = [&](std::uint16_t v) { shown.push_back(v); };
  rig.Loop.SetCycleCounter(65000);
  rig.Loop.SetRunning(true);
  rig.Loop.ApplicationIdle();
  EXPECT_EQ(rig.Loop.GetCycleCounter(), std::uint16_t(65000 + 1000));
  EXPECT_EQ(rig.Loop.GetCycleCounter(), 464);
  EXPECT_EQ(shown.back(), 464);
  EXPECT_EQ(rig.Loop.GetTotalCycles(), 1000u);
  // Setting the value it already has tells nobody.
  shown.clear();
  rig.Loop.SetCycleCounter(464);
  EXPECT_TRUE(shown.empty());
}

TEST(RunLoop, ResetGoesThroughTheDevicesInOrderThenReleasesBreakAndClearsTheCounter) {
  TRunLoopRig rig;
  std::vector<std::string> log;
  rig.Cpu->Log = rig.Pia->Log = rig.Ptm->Log = rig.Acia->Log = &log;
  rig.Loop.OnReleaseBreak = [&] { log.push_back("ca1 high"); };
  rig.Loop.SetRunning(true);
  rig.Loop.ApplicationIdle();
  rig.Loop.ResetSystem();
  EXPECT_EQ(log, (std::vector<std::string>{"cpu", "pia", "ptm", "acia", "ca1 high"}));
  EXPECT_EQ(rig.Loop.GetCycleCounter(), 0);
  EXPECT_EQ(rig.Cpu->RegPC, 0xE000);
  EXPECT_TRUE(rig.Loop.GetRunning()) << "a reset keeps the run state";
}

TEST(RunLoop, BreakpointOnTheResetTargetStopsAtReset) {
  TRunLoopRig rig;
  rig.Decoder->SetBreakpoint(0xE000, true);
  rig.Loop.SetRunning(true);
  rig.Loop.ResetSystem();
  EXPECT_FALSE(rig.Loop.GetRunning());
  EXPECT_EQ(rig.memo->Lines.back(),
            "Breakpoint bei Adresse ($E000) erreicht: System wird angehalten;");
}
