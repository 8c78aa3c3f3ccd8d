#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AddrDecoder.h"
#include "MC6821Mod.h"
#include "MachineFakes.h"

namespace {

using TValues = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

// Port windows that write what the PIA asks of them into one journal.
struct TFakePortWindow : IParallelPortWindow {
  TFakePortWindow(std::vector<std::string>& journal, std::string name)
      : Journal(journal), Name(name) {}
  void Reset() override { Journal.push_back(Name + " Reset"); }
  void UpdateDDRX() override { Journal.push_back(Name + " DDR"); }
  void UpdateDRX() override { Journal.push_back(Name + " DR"); }
  void UpdateCRX() override { Journal.push_back(Name + " CR"); }
  void ShowWindow() override { Visible = true; }
  void HideWindow() override { Visible = false; }
  std::vector<std::string>& Journal;
  std::string Name;
  bool Visible = false;
};

struct TFakePortWindowFactory : IParallelPortWindowFactory {
  std::vector<std::string> Journal;
  std::vector<std::pair<int, std::uint16_t>> Made;
  std::unique_ptr<IParallelPortWindow> CreatePortWindow(TMC6821Module*, std::uint8_t port,
                                                        std::uint16_t base) override {
    Made.emplace_back(port, base);
    return std::make_unique<TFakePortWindow>(Journal, port == 1 ? "A" : "B");
  }
};

struct Pia : ::testing::Test, TBusBoard {
  TFakeIRQDest* cpu = new TFakeIRQDest(&form);
  TMC6821Module* pia = new TMC6821Module(&form);
  TFakePortWindowFactory windows;

  void SetUp() override {
    pia->SetAddressDecoder(decoder);
    pia->SetIRQADest(cpu);
    pia->SetIRQADestNum(1);
    pia->SetIRQBDest(cpu);
    pia->SetIRQBDestNum(1);
    pia->SetPortWindowFactory(&windows);
    form.LoadOwnedComponents();
    Forget();
  }
  void Forget() {
    cpu->Calls.clear();
    window->Values.clear();
    windows.Journal.clear();
    memo->Lines.clear();
  }
  std::uint8_t Read(std::uint16_t offset) {
    return decoder->GetValue(std::uint16_t(0xF000 + offset), false);
  }
  void Write(std::uint16_t offset, std::uint8_t value) {
    decoder->SetValue(std::uint16_t(0xF000 + offset), value);
  }
  // The level last sent on a source line; asserted = false.
  bool IRQ(std::uint16_t line) const {
    for (auto c = cpu->Calls.rbegin(); c != cpu->Calls.rend(); ++c)
      if (c->SourceLine == line) return c->Level;
    ADD_FAILURE() << "nothing sent on line " << line;
    return true;
  }
  bool CA2() { return pia->GetPortState(1).GetCX2Led(); }
  bool CB2() { return pia->GetPortState(2).GetCX2Led(); }
};

TEST_F(Pia, LoadingMakesHiddenWindowsAndResets) {
  TComponent board(nullptr);
  auto* dec = new TAddressDecoder(&board);
  auto* dest = new TFakeIRQDest(&board);
  auto* p = new TMC6821Module(&board);
  TFakePortWindowFactory made;
  p->SetAddressDecoder(dec);
  p->SetIRQADest(dest);
  p->SetIRQADestNum(1);
  p->SetIRQBDest(dest);
  p->SetIRQBDestNum(3);
  p->SetPortWindowFactory(&made);
  board.LoadOwnedComponents();

  EXPECT_EQ(dec->GetModule(0xF000), p);
  EXPECT_EQ(dec->GetModule(0xF003), p);
  EXPECT_EQ(dec->GetModule(0xF004), nullptr);
  EXPECT_EQ(made.Made, (std::vector<std::pair<int, std::uint16_t>>{{1, 0xF000}, {2, 0xF002}}));
  EXPECT_FALSE(static_cast<TFakePortWindow*>(p->GetPortAWnd())->Visible);
  EXPECT_EQ(made.Journal, (std::vector<std::string>{"A DDR", "A DR", "A CR", "B DDR", "B DR",
                                                    "B CR", "A Reset", "B Reset"}));
  ASSERT_EQ(dest->Calls.size(), 2u);
  EXPECT_EQ(dest->Calls[0].Source, p);
  EXPECT_EQ(dest->Calls[0].SourceLine, 1);
  EXPECT_EQ(dest->Calls[0].Input, 1);
  EXPECT_TRUE(dest->Calls[0].Level);
  EXPECT_EQ(dest->Calls[1].SourceLine, 2);
  EXPECT_EQ(dest->Calls[1].Input, 3);
  EXPECT_TRUE(dest->Calls[1].Level);
  EXPECT_TRUE(p->GetPortState(1).GetCX2Led());
  EXPECT_TRUE(p->GetPortState(2).GetCX2Led());
}

TEST_F(Pia, ResetSelectsTheDirectionRegistersAndReleasesEverything) {
  Write(1, 0x34);  // CA2 output low
  Write(0, 0x12);
  Write(3, 0x04);
  Write(2, 0x34);
  pia->GetPortState(1).SetInputSwitches(0xFF);
  pia->GetPortState(1).SetCX1Switch(true);
  EXPECT_FALSE(CA2());
  Forget();

  pia->Reset();
  for (std::uint8_t reg : {pia->GetRegDDRA(), pia->GetRegDRA(), pia->GetRegCRA(), pia->GetRegDDRB(),
                           pia->GetRegDRB(), pia->GetRegCRB()})
    EXPECT_EQ(reg, 0);
  EXPECT_TRUE(IRQ(1));
  EXPECT_TRUE(IRQ(2));
  EXPECT_TRUE(CA2());
  EXPECT_EQ(pia->GetPortState(1).GetInputSwitches(), 0);
  EXPECT_FALSE(pia->GetPortState(1).GetCX1Switch());
  Write(0, 0xFF);
  Write(2, 0x0F);
  EXPECT_EQ(pia->GetRegDDRA(), 0xFF);
  EXPECT_EQ(pia->GetRegDDRB(), 0x0F);
  EXPECT_EQ(Read(0), 0xFF);  // DDRA
}

TEST_F(Pia, PortAReadsItsPinsAndPortBMixesOutputsWithInputs) {
  Write(0, 0xFF);
  Write(1, 0x04);
  Write(0, 0x55);
  pia->GetPortState(1).SetInputSwitches(0x3C);
  EXPECT_EQ(pia->GetRegDRA(), 0x55);
  EXPECT_EQ(Read(0), 0x3C);

  Write(2, 0xF0);
  Write(3, 0x04);
  pia->GetPortState(2).SetInputSwitches(0x0F);
  window->Values.clear();
  Write(2, 0xA5);
  EXPECT_EQ(Read(2), 0xAF);
  // Memory windows see the read value, with the new output bits.
  EXPECT_EQ(window->Values.front(), std::make_pair(std::uint16_t(0xF002), std::uint8_t(0xAF)));
  EXPECT_EQ(pia->GetDRBReadValue(), 0xAF);
}

TEST_F(Pia, ControlRegisterWritesKeepTheFlagsAndReport) {
  Write(1, 0xFF);
  EXPECT_EQ(pia->GetRegCRA(), 0x3F);
  EXPECT_EQ(window->Values, (TValues{{0xF001, 0x3F}, {0xF000, 0x00}}));
  EXPECT_EQ(windows.Journal, std::vector<std::string>{"A CR"});

  Write(1, 0x05);
  pia->SetCA1Input(false);  // CA1 was high: a falling edge
  EXPECT_TRUE(pia->GetFlagCA1());
  Write(1, 0x00);
  EXPECT_EQ(pia->GetRegCRA(), 0x80);
  Write(3, 0xFF);
  EXPECT_EQ(pia->GetRegCRB(), 0x3F);
  EXPECT_EQ(Read(3), 0x3F);
  EXPECT_EQ(decoder->GetValue(0xF004, false), 0xFF);  // not the PIA's
  EXPECT_EQ(pia->GetValue(0xF004, false), 0);
}

TEST_F(Pia, EveryControlRegisterWriteSendsTheInterruptLevel) {
  Write(1, 0x05);
  Write(1, 0x05);
  Write(3, 0x01);
  ASSERT_EQ(cpu->Calls.size(), 3u);
  EXPECT_EQ(cpu->Calls[1].SourceLine, 1);
  EXPECT_EQ(cpu->Calls[2].SourceLine, 2);
  for (const auto& call : cpu->Calls) {
    EXPECT_EQ(call.Source, pia);
    EXPECT_EQ(call.Input, 1);
    EXPECT_TRUE(call.Level);
  }
  // The flag setters re-send too, also when the flag does not change.
  pia->SetFlagCB1(false);
  EXPECT_EQ(cpu->Calls.size(), 4u);
}

// CA1/CB1: the level sequence after reset and whether it leaves the flag set.
struct TEdgeCase {
  std::uint8_t Control;
  std::vector<bool> Levels;
  bool Flag;
};

TEST_F(Pia, C1EdgeModes) {
  const TEdgeCase cases[] = {
      {0x00, {false}, true},                               // falling: CA1 starts high
      {0x02, {false}, false},                              // rising: a fall is not active
      {0x02, {false, true}, true}, {0x00, {true}, false},  // same level: nothing
      {0x00, {false, true}, true},                         // the flag stays until a data read
  };
  for (const TEdgeCase& c : cases) {
    pia->Reset();
    pia->SetCA1Input(true);
    pia->SetCB1Input(true);
    Write(1, c.Control);
    Write(3, c.Control);
    for (bool level : c.Levels) {
      pia->SetCA1Input(level);
      pia->SetCB1Input(level);
    }
    EXPECT_EQ(pia->GetFlagCA1(), c.Flag) << int(c.Control) << " " << c.Levels.size();
    EXPECT_EQ(pia->GetFlagCB1(), c.Flag) << int(c.Control) << " " << c.Levels.size();
  }
}

TEST_F(Pia, TheFirstBreakAfterStartUpIsAFallingEdge) {
  Write(1, 0x05);
  pia->SetCA1Input(false);
  EXPECT_TRUE(pia->GetFlagCA1());
  EXPECT_FALSE(IRQ(1));
}

TEST_F(Pia, CA1InterruptIsClearedOnlyByAFullDataRead) {
  Write(1, 0x05);
  pia->SetCA1Input(true);  // already high: nothing
  EXPECT_FALSE(pia->GetFlagCA1());
  pia->SetCA1Input(false);
  EXPECT_EQ(pia->GetRegCRA(), 0x85);
  EXPECT_FALSE(IRQ(1));

  Forget();
  EXPECT_EQ(decoder->GetValue(0xF000, true), 0x00);
  EXPECT_EQ(decoder->GetValue(0xF001, true), 0x85);
  EXPECT_TRUE(cpu->Calls.empty());
  EXPECT_TRUE(window->Values.empty());
  EXPECT_TRUE(windows.Journal.empty());

  Read(0);
  EXPECT_EQ(pia->GetRegCRA(), 0x05);
  EXPECT_TRUE(IRQ(1));
  // A level already held does nothing, even after the edge setting changed.
  Write(1, 0x07);
  pia->SetCA1Input(false);
  EXPECT_FALSE(pia->GetFlagCA1());
}

TEST_F(Pia, C2InputEdgesAndTheirInterrupt) {
  Write(1, 0x1C);  // CA2 input, rising edge, IRQA2 enabled, DRA selected
  pia->SetCA2Input(true);
  EXPECT_TRUE(pia->GetFlagCA2());
  EXPECT_FALSE(IRQ(1));
  Read(0);
  EXPECT_FALSE(pia->GetFlagCA2());
  EXPECT_TRUE(IRQ(1));

  Write(3, 0x04);  // CB2 input, falling edge, no interrupt
  pia->SetCB2Input(true);
  EXPECT_FALSE(pia->GetFlagCB2());
  pia->SetCB2Input(false);
  EXPECT_TRUE(pia->GetFlagCB2());
  EXPECT_TRUE(IRQ(2));
  // With IRQB2 enabled the flag interrupts only while CB2 is an input, and a read clears it
  // only then.
  Write(3, 0x3C);
  Write(3, 0x0C);
  EXPECT_FALSE(IRQ(2));
  Write(3, 0x3C);
  EXPECT_TRUE(IRQ(2));
  Read(2);
  EXPECT_TRUE(pia->GetFlagCB2());

  // An edge on an output is remembered but sets nothing, not even the one that bit 4 would
  // select for an input: set/reset mode has it set (rising), strobe mode clear (falling).
  Write(1, 0x3C);
  pia->SetCA2Input(false);
  pia->SetCA2Input(true);
  EXPECT_FALSE(pia->GetFlagCA2());
  Write(1, 0x2C);
  pia->SetCA2Input(false);
  EXPECT_FALSE(pia->GetFlagCA2());
  Write(1, 0x0C);  // input, falling edge: the fall has already happened
  pia->SetCA2Input(false);
  EXPECT_FALSE(pia->GetFlagCA2());
}

TEST_F(Pia, CA2HandshakeStrobeEndsWithTheCA1Flag) {
  Write(1, 0x24);
  EXPECT_TRUE(CA2());
  Read(0);
  EXPECT_FALSE(CA2());
  EXPECT_EQ(pia->Run(5), 5);
  EXPECT_FALSE(CA2());
  pia->SetCA1Input(false);  // active edge: flag set
  EXPECT_FALSE(CA2());      // the line comes back in the next cycle only
  EXPECT_EQ(pia->Run(0), 0);
  EXPECT_FALSE(CA2());
  pia->Run(1);
  EXPECT_TRUE(CA2());
  EXPECT_TRUE(memo->Lines.empty());

  // Port A has no write strobe.
  Write(0, 0x11);
  EXPECT_TRUE(CA2());
}

TEST_F(Pia, PulseStrobesLastOneCycleAndSaySo) {
  Write(1, 0x2C);
  Read(0);
  EXPECT_FALSE(CA2());
  pia->Run(3);
  EXPECT_TRUE(CA2());
  pia->Run(3);
  EXPECT_EQ(memo->Lines,
            std::vector<std::string>{"L-Strobe-Impuls an CA2 für die Dauer eines Maschinenzyklus"});

  Write(3, 0x2C);
  Read(2);  // port B has no read strobe
  EXPECT_TRUE(CB2());
  Write(2, 0x01);
  EXPECT_FALSE(CB2());
  pia->Run(1);
  EXPECT_TRUE(CB2());
  EXPECT_EQ(memo->Lines.back(), "L-Strobe-Impuls an CB2 für die Dauer eines Maschinenzyklus");
  EXPECT_EQ(beeps.Count, 2);
}

TEST_F(Pia, CB2HandshakeOnWritesOnly) {
  Write(3, 0x24);
  Write(2, 0x01);
  EXPECT_FALSE(CB2());
  pia->Run(1);
  EXPECT_FALSE(CB2());
  pia->SetCB1Input(true);
  pia->SetCB1Input(false);
  pia->Run(1);
  EXPECT_TRUE(CB2());
  // With the CB1 flag still set from before, the next write strobe ends in the next cycle.
  Write(2, 0x02);
  EXPECT_FALSE(CB2());
  pia->Run(1);
  EXPECT_TRUE(CB2());

  // A write of the direction register and the reset's own writes make no strobe.
  Write(3, 0x20);
  Write(2, 0xFF);
  EXPECT_TRUE(CB2());
  pia->Reset();
  EXPECT_TRUE(CB2());
}

TEST_F(Pia, SetResetOutputFollowsBit3) {
  Write(1, 0x34);
  EXPECT_FALSE(CA2());
  Read(0);
  pia->Run(1);
  EXPECT_FALSE(CA2());
  Write(1, 0x3C);
  EXPECT_TRUE(CA2());
  Read(0);
  pia->Run(1);
  EXPECT_TRUE(CA2());
  // Strobe mode keeps the level it finds.
  Write(1, 0x34);
  Write(1, 0x24);
  EXPECT_FALSE(CA2());
  Write(1, 0x04);  // back to input: high
  EXPECT_TRUE(CA2());
}

TEST_F(Pia, PortStatesDriveTheInputsAndReportTheReadValue) {
  TParallelPortState& a = pia->GetPortState(1);
  TParallelPortState& b = pia->GetPortState(2);
  std::vector<std::string> seen;
  a.GetInputSwitchesState().OnViewChanged = [&] {
    seen.push_back("switches " + Hex2(a.GetInputSwitches()));
  };
  a.GetCX1SwitchState().OnViewChanged = [&] { seen.push_back("cx1"); };
  a.GetCX2LedState().OnViewChanged = [&] { seen.push_back("led"); };

  // With DDRA selected the memory windows need not hear of the pins.
  a.SetInputSwitch(0, true);
  EXPECT_TRUE(window->Values.empty());
  Write(1, 0x04);
  window->Values.clear();
  a.SetInputSwitch(7, true);
  a.SetInputSwitches(0x81);  // unchanged: nothing
  EXPECT_EQ(window->Values, (TValues{{0xF000, 0x81}}));
  EXPECT_EQ(seen, (std::vector<std::string>{"switches 01", "switches 81"}));

  // CX1 on port B drives CB1; a reset clears the switch without telling the PIA.
  b.SetCX1Switch(true);
  b.SetCX1Switch(false);
  EXPECT_TRUE(pia->GetFlagCB1());  // falling edge
  Read(2);
  b.SetCX2Switch(true);
  b.SetCX1Switch(true);
  pia->Reset();
  EXPECT_FALSE(b.GetCX1Switch());
  EXPECT_FALSE(b.GetCX2Switch());
  Write(3, 0x02);        // CB1 rising edge
  b.SetCX1Switch(true);  // CB1 was left high: no edge
  EXPECT_FALSE(pia->GetFlagCB1());

  a.SetCX1Switch(true);
  Write(1, 0x34);
  EXPECT_EQ(seen.back(), "led");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "cx1"), 1);
}

TEST_F(Pia, WindowsAreShownAndHiddenThroughThePia) {
  TFakeMenuItem item;
  auto* wnd = static_cast<TFakePortWindow*>(pia->GetPortBWnd());
  pia->ShowPortBWnd(&item);
  EXPECT_TRUE(wnd->Visible);
  EXPECT_TRUE(item.Checked);
  pia->HidePortBWnd();
  EXPECT_FALSE(wnd->Visible);
  EXPECT_FALSE(item.Checked);
  item.Checked = true;
  pia->HidePortBWnd();  // the item was forgotten
  EXPECT_TRUE(item.Checked);
  pia->ShowPortAWnd(nullptr);
  EXPECT_TRUE(static_cast<TFakePortWindow*>(pia->GetPortAWnd())->Visible);
}

TEST(PiaAlone, ADestinationOfBothOutputsIsStillWatchedAfterOneMoves) {
  TComponent board(nullptr);
  auto* cpu = new TFakeIRQDest(&board);
  auto* other = new TFakeIRQDest(&board);
  auto* pia = new TMC6821Module(&board);
  pia->SetIRQADest(cpu);
  pia->SetIRQBDest(cpu);
  pia->SetIRQADest(other);
  delete cpu;
  EXPECT_EQ(pia->GetIRQBDest(), nullptr);
  EXPECT_EQ(pia->GetIRQADest(), other);
  delete other;
  EXPECT_EQ(pia->GetIRQADest(), nullptr);
}

TEST(PiaAlone, WorksWithoutWindowsDecoderOrDestinations) {
  TMC6821Module pia(nullptr);
  pia.Loaded();
  EXPECT_EQ(pia.GetPortAWnd(), nullptr);
  TFakeMenuItem item;
  pia.ShowPortAWnd(&item);
  pia.HidePortAWnd();
  pia.SetValue(0xF001, 0x2C);
  pia.SetValue(0xF000, 0x00);
  pia.GetValue(0xF000, false);
  EXPECT_FALSE(pia.GetPortState(1).GetCX2Led());
  pia.Run(1);  // the pulse message has nowhere to go
  EXPECT_TRUE(pia.GetPortState(1).GetCX2Led());
  pia.GetPortState(1).SetInputSwitches(0x42);
  EXPECT_EQ(pia.GetValue(0xF000, true), 0x42);
}

TEST_F(Pia, ForgetsADestinationThatIsDestroyed) {
  delete cpu;
  cpu = nullptr;
  EXPECT_EQ(pia->GetIRQADest(), nullptr);
  EXPECT_EQ(pia->GetIRQBDest(), nullptr);
  Write(1, 0x05);  // sends nothing, and must not crash
}

}  // namespace
