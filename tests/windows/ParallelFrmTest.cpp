#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "ALed.h"
#include "GSwitch.h"
#include "ParallelFrm.h"
#include "WindowFakes.h"

namespace {

struct ParallelWindow : ::testing::Test, TWindowedMachine {
  TMC6821Module* pia = machine.MC6821Module;
  TFakeMenuItem item;
  TParallelForm* a = static_cast<TParallelForm*>(pia->GetPortAWnd());
  TParallelForm* b = static_cast<TParallelForm*>(pia->GetPortBWnd());

  // The data direction register, then the output register selected.
  void Program(std::uint16_t cr, std::uint8_t ddr, std::uint8_t dr) {
    pia->SetValue(cr, 0x00);
    pia->SetValue(std::uint16_t(cr - 1), ddr);
    pia->SetValue(cr, 0x04);
    pia->SetValue(std::uint16_t(cr - 1), dr);
  }
  // As a click on the lever does.
  static void Click(TSwitch* s) { s->SetChecked(!s->GetChecked()); }
};

TEST_F(ParallelWindow, CaptionsAndRegisterNamesFollowThePort) {
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(a->isVisible());
  struct {
    TParallelForm* w;
    const char *caption, *line0, *cx1, *ddr, *ddrAddress, *dr, *lesen, *lesenAddress, *cr,
        *crAddress;
  } const rows[] = {
      {a, "Paralleler Port A (MC6821)", "PA0", "CA1", "DDRA", "(F000, CRA2=0):", "DRA", "DRA lesen",
       "(F000, CRA2=1):", "CRA", "(F001):"},
      {b, "Paralleler Port B (MC6821)", "PB0", "CB1", "DDRB", "(F002, CRB2=0):", "DRB", "DRB lesen",
       "(F002, CRB2=1):", "CRB", "(F003):"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.w->windowTitle(), r.caption);
    EXPECT_EQ(Control<QLabel>(*r.w, PortLine(0, "Label"))->text(), r.line0);
    EXPECT_EQ(Control<QLabel>(*r.w, "CX1Label")->text(), r.cx1);
    EXPECT_EQ(Control<QLabel>(*r.w, "DDRXLabel")->text(), r.ddr);
    EXPECT_EQ(Control<QLabel>(*r.w, "DDRXAddressLabel")->text(), r.ddrAddress);
    EXPECT_EQ(Control<QLabel>(*r.w, "DRXLabel")->text(), r.dr);
    EXPECT_EQ(Control<QLabel>(*r.w, "DRXLesenLabel")->text(), r.lesen);
    EXPECT_EQ(Control<QLabel>(*r.w, "DRXLesenAddressLabel")->text(), r.lesenAddress);
    EXPECT_EQ(Control<QLabel>(*r.w, "CRXLabel")->text(), r.cr);
    EXPECT_EQ(Control<QLabel>(*r.w, "CRXAddressLabel")->text(), r.crAddress);
  }
  EXPECT_EQ(Control<QLabel>(*a, "AusgaengeBinValueLabel")->text(), "--------");
}

TEST_F(ParallelWindow, LinesAreLedsWhereOutputsAndSwitchesWhereInputs) {
  pia->ShowPortAWnd(&item);
  EXPECT_TRUE(item.Checked);
  Click(Control<TSwitch>(*a, PortLine(5, "Switch")));
  Click(Control<TSwitch>(*a,
                         PortLine(0, "Switch")));  // set while an input, kept once it is an output
  Program(0xF001, 0x0F, 0x0A);
  a->Flush();
  for (int n = 0; n < 8; ++n) {
    EXPECT_EQ(Control<TALed>(*a, PortLine(n, "Led"))->isVisible(), n < 4) << n;
    EXPECT_EQ(Control<TSwitch>(*a, PortLine(n, "Switch"))->isVisible(), n >= 4) << n;
  }
  EXPECT_EQ(Control<QLabel>(*a, "DDRXHexValueLabel")->text(), "0F");
  EXPECT_EQ(Control<QLabel>(*a, "DDRXBinValueLabel")->text(), "00001111");
  EXPECT_EQ(Control<QLabel>(*a, "DRXHexValueLabel")->text(), "0A");
  EXPECT_EQ(Control<QLabel>(*a, "EingaengeBinValueLabel")->text(), "0010----");
  EXPECT_EQ(Control<QLabel>(*a, "AusgaengeBinValueLabel")->text(), "----1010");
  EXPECT_TRUE(Control<TALed>(*a, PortLine(1, "Led"))->GetValue());
  EXPECT_FALSE(Control<TALed>(*a, PortLine(2, "Led"))->GetValue());
  EXPECT_EQ(pia->GetPortState(1).GetInputSwitches(), 0x21);

  // All outputs: port A still reads its pins, port B its output register.
  Program(0xF001, 0xFF, 0x0A);
  Program(0xF003, 0xFF, 0x5C);
  pia->GetPortState(2).SetInputSwitches(0x81);
  a->Flush();
  b->Flush();
  EXPECT_EQ(Control<QLabel>(*a, "DRXLesenHexValueLabel")->text(), "21");
  EXPECT_EQ(Control<QLabel>(*b, "DRXLesenHexValueLabel")->text(), "5C");
  EXPECT_EQ(Control<QLabel>(*b, "DRXLesenBinValueLabel")->text(), "01011100");
  EXPECT_EQ(Control<QLabel>(*b, "EingaengeBinValueLabel")->text(), "--------");
}

TEST_F(ParallelWindow, SwitchesAreThePinsThePiaReads) {
  pia->ShowPortAWnd(&item);
  pia->SetValue(0xF001, 0x04);
  Click(Control<TSwitch>(*a, PortLine(7, "Switch")));
  Click(Control<TSwitch>(*a, PortLine(1, "Switch")));
  EXPECT_EQ(pia->GetValue(0xF000, true), 0x82);
  Click(Control<TSwitch>(*a, PortLine(7, "Switch")));
  EXPECT_EQ(pia->GetValue(0xF000, true), 0x02);
  a->Flush();
  EXPECT_EQ(Control<QLabel>(*a, "DRXLesenBinValueLabel")->text(), "00000010");

  // A replay sets the state; the switches follow, and a repeated value tells no one.
  int told = 0;
  auto& state = pia->GetPortState(1);
  state.SetInputSwitches(0x40);
  a->Flush();
  EXPECT_TRUE(Control<TSwitch>(*a, PortLine(6, "Switch"))->GetChecked());
  EXPECT_FALSE(Control<TSwitch>(*a, PortLine(1, "Switch"))->GetChecked());
  auto previous = state.GetInputSwitchesState().OnViewChanged;
  state.GetInputSwitchesState().OnViewChanged = [&] {
    ++told;
    previous();
  };
  a->SetInputSwitches(0x40);
  EXPECT_EQ(told, 0);

  // CX1 drives CA1, which idles high: on changes nothing, off is the active falling edge.
  Click(Control<TSwitch>(*a, "CX1Switch"));
  EXPECT_FALSE(pia->GetFlagCA1());
  Click(Control<TSwitch>(*a, "CX1Switch"));
  EXPECT_TRUE(pia->GetFlagCA1());
}

TEST_F(ParallelWindow, ResetTurnsSwitchesOffWithoutTellingTheControlInputs) {
  pia->ShowPortBWnd(&item);
  Click(Control<TSwitch>(*b, PortLine(3, "Switch")));
  Click(Control<TSwitch>(*b, "CX1Switch"));
  Click(Control<TSwitch>(*b, "CX2Switch"));
  pia->SetValue(0xF003, 0x30);  // CB2 output, low
  b->Flush();
  EXPECT_TRUE(Control<TALed>(*b, "CX2Led")->isVisible());
  EXPECT_FALSE(Control<TSwitch>(*b, "CX2Switch")->isVisible());
  EXPECT_FALSE(Control<TALed>(*b, "CX2Led")->GetValue());
  pia->Reset();
  b->Flush();
  EXPECT_FALSE(Control<TSwitch>(*b, PortLine(3, "Switch"))->GetChecked());
  EXPECT_FALSE(Control<TSwitch>(*b, "CX1Switch")->GetChecked());
  EXPECT_FALSE(Control<TSwitch>(*b, "CX2Switch")->GetChecked());
  EXPECT_TRUE(Control<TALed>(*b, "CX2Led")->GetValue());
  EXPECT_TRUE(Control<TSwitch>(*b, "CX2Switch")->isVisible());
  // Falling edges on CB1 and CB2 would have set the flags, the control register being 0.
  EXPECT_FALSE(pia->GetFlagCB1());
  EXPECT_FALSE(pia->GetFlagCB2());
  EXPECT_EQ(Control<QLabel>(*b, "CRXHexValueLabel")->text(), "00");
}

TEST(ParallelWindowAlone, KeepsItsInputsInAStateOfItsOwn) {
  TParallelForm w;
  Control<TSwitch>(w, PortLine(2, "Switch"))->SetChecked(true);
  Control<TSwitch>(w, "CX1Switch")->SetChecked(true);
  EXPECT_EQ(w.GetInputSwitches(), 0x04);
  w.Flush();
  EXPECT_EQ(Control<QLabel>(w, "EingaengeBinValueLabel")->text(), "00000100");
  w.Reset();
  EXPECT_EQ(w.GetInputSwitches(), 0);
  EXPECT_FALSE(Control<TSwitch>(w, PortLine(2, "Switch"))->GetChecked());
  EXPECT_FALSE(Control<TSwitch>(w, "CX1Switch")->GetChecked());
  EXPECT_TRUE(Control<TALed>(w, "CX2Led")->GetValue());
}

TEST_F(ParallelWindow, RepaintsOncePerPassAndNotAtAllWhileHidden) {
  for (int i = 0; i < 100; ++i) pia->SetValue(0xF000, std::uint8_t(i));
  EXPECT_FALSE(a->GetRefreshPending());
  pia->ShowPortAWnd(&item);
  EXPECT_EQ(Control<QLabel>(*a, "DDRXHexValueLabel")->text(),
            "63");  // what it noted while hidden, drawn on showing
  pia->SetValue(0xF001, 0x04);
  for (int i = 0; i < 100; ++i) pia->SetValue(0xF000, std::uint8_t(i));
  EXPECT_TRUE(a->GetRefreshPending());
  EXPECT_EQ(Control<QLabel>(*a, "DRXHexValueLabel")->text(), "00");
  QApplication::processEvents();
  EXPECT_EQ(Control<QLabel>(*a, "DRXHexValueLabel")->text(), "63");
}

TEST_F(ParallelWindow, ClosingHidesAndUnchecksTheMenuItem) {
  pia->ShowPortAWnd(&item);
  EXPECT_TRUE(a->isVisible());
  a->close();
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(pia->GetPortAWnd(), a);
  pia->ShowPortAWnd(&item);
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(Control<QToolButton>(*a, "SignaleAbbrechenSpeedButton")->isEnabled());
}

}  // namespace
