#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AddrDecoder.h"
#include "MachineFakes.h"
#include "MessageBox.h"
#include "R6551Mod.h"
#include "SerialHostLine.h"

namespace {

// A host line that records what the ACIA does with it and lets the test play the far side.
struct TFakeHostLine : ISerialHostLine {
  // The ports that Connect and Configure refuse.
  std::set<int> Unopenable, Unsettable;
  // Every call, in order: "connect <n>", "configure", "close".
  std::vector<std::string> Calls;
  std::vector<TSerialSettings> Settings;
  ISerialHostLineEvents* Events = nullptr;
  int Port = 0;
  bool* Destroyed = nullptr;

  ~TFakeHostLine() override {
    if (Destroyed) *Destroyed = true;
  }
  bool Connect(std::uint8_t port, ISerialHostLineEvents& events) override {
    Calls.push_back("connect " + std::to_string(port));
    if (Unopenable.count(port)) return false;
    Port = port;
    Events = &events;
    return true;
  }
  bool Configure(const TSerialSettings& settings) override {
    Calls.push_back("configure");
    Settings.push_back(settings);
    return !Unsettable.count(Port);
  }
  void Close() override {
    Calls.push_back("close");
    Events = nullptr;
    Port = 0;
  }
  bool IsOpen() const override { return Events != nullptr; }
};

// The ACIA on a fake line.
struct AciaPort : ::testing::Test, TBusBoard {
  TR6551Module* acia = new TR6551Module(&form);
  TFakeHostLine* line = new TFakeHostLine;
  std::vector<std::string> boxes;
  TMessageBoxHandler previousBoxes;

  void SetUp() override {
    acia->SetAddressDecoder(decoder);
    acia->SetHostLine(std::unique_ptr<ISerialHostLine>(line));
    form.LoadOwnedComponents();
    previousBoxes = SetMessageBoxHandler(
        [this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override { SetMessageBoxHandler(std::move(previousBoxes)); }
  // The registers as a window sees them.
  std::vector<int> Registers() const {
    return {acia->PeekTDR(), acia->PeekRDR(), acia->PeekSR(), acia->PeekCOM(), acia->PeekCON()};
  }
};

TEST_F(AciaPort, ChosenPortGetsTheLineFormatOnce) {
  acia->SetValue(0xF00B, 0x9E);  // 9600, 8 data bits, "two" stop bits: one with parity
  acia->SetValue(0xF00A, 0x6B);  // even parity, DTR, /RTS low
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 1);
  EXPECT_EQ(line->Calls, (std::vector<std::string>{"close", "connect 1", "configure"}));
  ASSERT_EQ(line->Settings.size(), 1u);
  EXPECT_EQ(line->Settings[0].Baud, 9600u);
  EXPECT_EQ(line->Settings[0].Parity, TSerialParity::Even);
  EXPECT_EQ(line->Settings[0].StopBits, TSerialStopBits::One);
  EXPECT_TRUE(line->Settings[0].DTR);
  EXPECT_TRUE(line->Settings[0].RTS);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(memo->Lines.empty());
  // Later register writes stay away from the port, and the same choice again changes nothing.
  acia->SetValue(0xF00B, 0x1F);
  acia->SetConnectedPort(1);
  EXPECT_EQ(line->Calls.size(), 3u);
}

TEST_F(AciaPort, UnsupportedRateShowsTheBoxAndStillConfigures) {
  acia->SetValue(0xF00B, 0x9D);  // 7200 baud, two stop bits
  acia->SetValue(0xF00A, 0x0B);
  acia->SetConnectedPort(2);
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "7200 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle"});
  EXPECT_EQ(acia->GetConnectedPort(), 2);
  ASSERT_EQ(line->Settings.size(), 1u);
  EXPECT_EQ(line->Settings[0].Baud, 0u) << "the port keeps its rate";
  EXPECT_EQ(line->Settings[0].StopBits, TSerialStopBits::Two);
}

TEST_F(AciaPort, AnotherChoiceClosesTheFirstPort) {
  acia->SetConnectedPort(1);
  line->Calls.clear();
  acia->SetConnectedPort(2);
  EXPECT_EQ(acia->GetConnectedPort(), 2);
  EXPECT_EQ(line->Calls, (std::vector<std::string>{"close", "connect 2", "configure"}));
  acia->SetConnectedPort(0);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(line->IsOpen());
  bool destroyed = false;
  line->Destroyed = &destroyed;
  delete acia;
  EXPECT_TRUE(destroyed) << "the ACIA owns its line";
}

// The line tells the user why; the ACIA works on without the port.
TEST_F(AciaPort, APortThatCannotBeOpenedOrSetLeavesTheACIAUnconnected) {
  acia->SetValue(0xF00B, 0x1E);
  line->Unopenable = {2};
  line->Unsettable = {3};
  for (std::uint8_t port : {2, 3}) {
    SCOPED_TRACE(int(port));
    acia->SetConnectedPort(1);
    line->Calls.clear();
    acia->SetConnectedPort(port);
    EXPECT_EQ(acia->GetConnectedPort(), 0);
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(line->Calls.back(), port == 2 ? "connect 2" : "close");
  }
  EXPECT_TRUE(memo->Lines.empty());
  EXPECT_TRUE(boxes.empty());
}

// The rate's box runs the event loop: the partner may hang up before the line format is set.
TEST_F(AciaPort, AHangUpWhileTheRateBoxIsUpLeavesThePortUnconnected) {
  acia->SetValue(0xF00B, 0x1D);  // 7200 baud: the box
  SetMessageBoxHandler([this](const std::string&, const std::string&) {
    if (line->Events) line->Events->LineHungUp();
  });
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(line->IsOpen());
  EXPECT_TRUE(line->Settings.empty()) << "a closed port is not set";
}

TEST_F(AciaPort, WithoutALineNoPortIsChosen) {
  acia->SetHostLine(nullptr);
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_TRUE(memo->Lines.empty());
}

// Bytes from the line change nothing the machine shows; a hang-up disconnects the port.
TEST_F(AciaPort, BytesAndAHangUpFromTheLine) {
  acia->SetValue(0xF00B, 0x1F);  // 19200 baud
  acia->SetValue(0xF00A, 0x0B);
  acia->SetConnectedPort(1);
  ASSERT_NE(line->Events, nullptr);
  acia->SetValue(0xF008, 0x41);
  acia->Run(200);
  const std::vector<int> before = Registers();
  const std::uint64_t cycles = acia->GetCycleCount();
  const std::uint8_t bytes[] = {0x55, 0x0D, 0xFF};
  line->Events->LineReceived(bytes, sizeof bytes);
  EXPECT_EQ(Registers(), before);
  EXPECT_FALSE(acia->GetReceiving());
  EXPECT_EQ(acia->GetCycleCount(), cycles);
  EXPECT_EQ(acia->GetConnectedPort(), 1);
  EXPECT_TRUE(memo->Lines.empty());

  line->Calls.clear();
  line->Events->LineHungUp();
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_EQ(line->Calls, std::vector<std::string>{"close"});
  EXPECT_EQ(Registers(), before) << "the ACIA works on without its port";
  EXPECT_TRUE(acia->GetTransmitting());
  // The same port may be chosen again.
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 1);
  EXPECT_TRUE(line->IsOpen());
}

}  // namespace
