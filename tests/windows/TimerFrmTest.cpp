#include <gtest/gtest.h>

#include <QApplication>
#include <QHideEvent>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

#include "FlGraph.h"
#include "GSwitch.h"
#include "TimerFrm.h"
#include "WindowFakes.h"

namespace {

struct TimerWindow : ::testing::Test, TWindowedMachine {
  TMC6840Module* ptm = machine.MC6840Module;
  TFakeMenuItem item;
  TTimerForm* w1 = static_cast<TTimerForm*>(ptm->GetTimer1Wnd());

  TTimerForm* Window(int timer) {
    ITimerWindow* w[] = {ptm->GetTimer1Wnd(), ptm->GetTimer2Wnd(), ptm->GetTimer3Wnd()};
    return static_cast<TTimerForm*>(w[timer - 1]);
  }
  // Timer 1 counting E cycles, so that its traces take a sample per cycle.
  void StartTimer1() {
    ptm->SetValue(0xF019, 0x01);
    ptm->SetValue(0xF018, 0x02);
  }
  void RunUntilSaved(std::uint32_t cycles) {
    const TSignalTrace& trace = ptm->GetOutFloatingGraph(1);
    while (trace.GetSavedCycles() < cycles)
      ptm->Run(std::uint8_t(std::min<std::uint32_t>(200, cycles - trace.GetSavedCycles())));
  }
};

TEST_F(TimerWindow, LabelsNameEachTimersRegistersAtTheirAddresses) {
  struct {
    int timer;
    const char *caption, *cr, *msb, *lsb;
  } const rows[] = {
      {1, "Timer 1 (MC6840)",
       "CR#1 (F018, CR#2 Bit 0 = 1):", "Latch MSB (F01A):", "Latch LSB (F01B):"},
      {2, "Timer 2 (MC6840)", "CR#2 (F019):", "Latch MSB (F01C):", "Latch LSB (F01D):"},
      {3, "Timer 3 (MC6840)",
       "CR#3 (F018, CR#2 Bit 0 = 0):", "Latch MSB (F01E):", "Latch LSB (F01F):"},
  };
  for (const auto& r : rows) {
    TTimerForm* w = Window(r.timer);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), r.caption);
    EXPECT_EQ(w->size(), QSize(495, 263)) << r.caption;
    EXPECT_EQ(Control<QLabel>(*w, "CRLabel")->text(), r.cr);
    EXPECT_EQ(Control<QLabel>(*w, "SRLabel")->text(), "SR (F019):");
    EXPECT_EQ(Control<QLabel>(*w, "LatchMSBLabel")->text(), r.msb);
    EXPECT_EQ(Control<QLabel>(*w, "LatchLSBLabel")->text(), r.lsb);
  }
  w1->Flush();
  EXPECT_EQ(Control<QLabel>(*w1, "CRHexValueLabel")->text(), "01");
  EXPECT_EQ(Control<QLabel>(*w1, "LatchMSBBinValueLabel")->text(), "11111111");
}

TEST_F(TimerWindow, StatusShowsWholeAndTheTimersOwnFlagOnItsTrace) {
  ptm->SetRegStatus(0x05);
  TTimerForm* w3 = Window(3);
  w3->Flush();
  EXPECT_EQ(Control<QLabel>(*w3, "SRHexValueLabel")->text(), "05");
  EXPECT_EQ(Control<QLabel>(*w3, "SRBinValueLabel")->text(), "00000101");
  EXPECT_EQ(ptm->GetIntFloatingGraph(3).GetValue(), 1);
  EXPECT_EQ(ptm->GetIntFloatingGraph(2).GetValue(), 0);
  EXPECT_EQ(ptm->GetIntFloatingGraph(1).GetValue(), 1);
}

TEST_F(TimerWindow, ZoomPositionsGiveTheirFactorsAndTexts) {
  struct {
    int position;
    std::uint16_t mul, div;
    const char* text;
  } const rows[] = {{16, 1, 1, "Zoom: 1x"},
                    {23, 128, 1, "Zoom: 128x"},
                    {17, 2, 1, "Zoom: 2x"},
                    {15, 1, 2, "Zoom: 1/2x"},
                    {1, 1, 32768, "Zoom: 1/32768x"}};
  for (const auto& r : rows) {
    Control<QScrollBar>(*w1, "GraphVertScrollBar")->setValue(r.position);  // as the user moves it
    EXPECT_EQ(Control<QLabel>(*w1, "ZoomLabel")->text(), r.text);
    EXPECT_EQ(w1->GetZoomMultiplier(), r.mul);
    EXPECT_EQ(w1->GetZoomDivisor(), r.div);
    EXPECT_EQ(Control<TFloatingGraph>(*w1, "OutFloatingGraph")->GetMultiplier(), r.mul);
    EXPECT_EQ(Control<TFloatingGraph>(*w1, "IntFloatingGraph")->GetDivisor(), r.div);
  }
}

TEST_F(TimerWindow, ReviewOpensOnTheNewestSamplesAndScrollsByBlocks) {
  ptm->ShowTimer1Wnd(&item);
  EXPECT_TRUE(Control<TSwitch>(*w1, "GraphSwitch")->GetChecked());
  EXPECT_TRUE(ptm->GetRecording(1));
  EXPECT_FALSE(Control<QScrollBar>(*w1, "GraphHorizScrollBar")->isEnabled());
  StartTimer1();
  RunUntilSaved(300000);
  ASSERT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 300000u);

  Control<TSwitch>(*w1, "GraphSwitch")->SetChecked(false);  // review
  EXPECT_FALSE(ptm->GetRecording(1));
  EXPECT_TRUE(Control<QScrollBar>(*w1, "GraphHorizScrollBar")->isEnabled());
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphHorizScrollBar")->maximum(), 2);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphHorizScrollBar")->value(), 2);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphFineHorizScrollBar")->maximum(), 9464);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphFineHorizScrollBar")->value(), 9464);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphFineHorizScrollBar")->pageStep(), 361 / 16 / 4);
  Control<QScrollBar>(*w1, "GraphHorizScrollBar")->setValue(1);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphFineHorizScrollBar")->maximum(), 32767);
  Control<QScrollBar>(*w1, "GraphHorizScrollBar")->setValue(2);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphFineHorizScrollBar")->maximum(), 9464);
  // Recording again starts a new history.
  Control<TSwitch>(*w1, "GraphSwitch")->SetChecked(true);
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 0u);
}

TEST_F(TimerWindow, GateSwitchGatesItsTimerUntilAReset) {
  TTimerForm* w2 = Window(2);
  Control<TSwitch>(*w2, "GateSwitch")->SetChecked(true);
  EXPECT_TRUE(ptm->GetGate2());
  EXPECT_FALSE(ptm->GetGate1());
  ptm->Reset();
  EXPECT_FALSE(Control<TSwitch>(*w2, "GateSwitch")->GetChecked());
  EXPECT_FALSE(ptm->GetGate2());
}

TEST_F(TimerWindow, ZoomBarAndGateSwitchShowThePtmsStates) {
  ptm->GetZoom(1).SetPosition(20);
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphVertScrollBar")->value(), 20);
  EXPECT_EQ(Control<QLabel>(*w1, "ZoomLabel")->text(), "Zoom: 16x");
  EXPECT_EQ(Control<TFloatingGraph>(*w1, "OutFloatingGraph")->GetMultiplier(), 16);
  ptm->SetGate1(true);
  EXPECT_TRUE(Control<TSwitch>(*w1, "GateSwitch")->GetChecked());
  EXPECT_FALSE(Control<TSwitch>(*Window(2), "GateSwitch")->GetChecked());
  ptm->Reset();
  EXPECT_EQ(Control<QScrollBar>(*w1, "GraphVertScrollBar")->value(), 16);
  EXPECT_EQ(Control<QLabel>(*w1, "ZoomLabel")->text(), "Zoom: 1x");
  EXPECT_FALSE(Control<TSwitch>(*w1, "GateSwitch")->GetChecked());
}

TEST(TimerWindowAlone, ZoomsByItsOwnState) {
  TTimerForm w;
  Control<QScrollBar>(w, "GraphVertScrollBar")->setValue(1);
  EXPECT_EQ(Control<QLabel>(w, "ZoomLabel")->text(), "Zoom: 1/32768x");
  EXPECT_EQ(w.GetZoomDivisor(), 32768);
  Control<TSwitch>(w, "GateSwitch")->SetChecked(true);
  w.Reset();
  EXPECT_EQ(w.GetZoomDivisor(), 1);
  EXPECT_FALSE(Control<TSwitch>(w, "GateSwitch")->GetChecked());
}

TEST_F(TimerWindow, OnlyTheProgramsShowAndHideRecordNotTheWindowManagers) {
  ptm->ShowTimer1Wnd(&item);
  StartTimer1();
  RunUntilSaved(1000);
  // Minimising and restoring: the window manager hides and shows the window.
  QHideEvent hide;
  QApplication::sendEvent(w1, &hide);
  w1->showMinimized();
  QApplication::processEvents();
  w1->showNormal();
  QApplication::processEvents();
  EXPECT_TRUE(ptm->GetRecording(1));
  EXPECT_GE(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 1000u);

  // The title-bar button hides and unchecks; the history and zoom stay.
  Control<QScrollBar>(*w1, "GraphVertScrollBar")->setValue(20);
  EXPECT_TRUE(w1->close());  // accepted: closing never keeps the program from ending
  EXPECT_FALSE(w1->isVisible());
  EXPECT_FALSE(item.Checked);
  EXPECT_FALSE(ptm->GetRecording(1));
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 1000u);
  EXPECT_EQ(Control<QLabel>(*w1, "ZoomLabel")->text(), "Zoom: 16x");
  ptm->ShowTimer1Wnd(&item);
  EXPECT_TRUE(ptm->GetRecording(1));
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 0u);
}

TEST_F(TimerWindow, HiddenWindowsTakeNoSamplesAndRepaintNothing) {
  StartTimer1();
  for (int i = 0; i < 100; ++i) ptm->Run(200);
  EXPECT_EQ(ptm->GetOutFloatingGraph(1).GetSavedCycles(), 0u);
  ptm->SetValue(0xF01A, 0x12);
  ptm->SetValue(0xF01B, 0x34);
  EXPECT_FALSE(w1->GetRefreshPending());
  ptm->ShowTimer1Wnd(&item);
  EXPECT_EQ(Control<QLabel>(*w1, "LatchMSBHexValueLabel")->text(), "12");
  EXPECT_EQ(Control<QLabel>(*w1, "LatchLSBBinValueLabel")->text(), "00110100");
}

}  // namespace
