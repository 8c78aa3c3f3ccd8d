#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AddrDecoder.h"
#include "MachineFakes.h"
#include "MessageBox.h"
#include "R6551Mod.h"
#include "SerialHostLine.h"
#include "SerialPortMap.h"

namespace {

// A host line that records what the ACIA does with it and lets the test play the far side.
struct TFakeHostLine : ISerialHostLine {
  // What Open and Configure answer for a path; 0 unless set.
  std::map<std::string, int> OpenErrors, ConfigureErrors;
  // Every call, in order: "open <path>", "configure", "close".
  std::vector<std::string> Calls;
  std::vector<TSerialSettings> Settings;
  ISerialHostLineEvents* Events = nullptr;
  std::string Path;
  bool* Destroyed = nullptr;

  ~TFakeHostLine() override {
    if (Destroyed) *Destroyed = true;
  }
  int Open(const std::string& path, ISerialHostLineEvents& events) override {
    Calls.push_back("open " + path);
    if (const int error = OpenErrors[path]) return error;
    Path = path;
    Events = &events;
    return 0;
  }
  int Configure(const TSerialSettings& settings) override {
    Calls.push_back("configure");
    Settings.push_back(settings);
    return ConfigureErrors[Path];
  }
  void Close() override {
    Calls.push_back("close");
    Events = nullptr;
    Path.clear();
  }
  bool IsOpen() const override { return Events != nullptr; }
};

// The ACIA with COM1 and COM2 mapped to paths of a fake line.
struct AciaPort : ::testing::Test, TBusBoard {
  TR6551Module* acia = new TR6551Module(&form);
  TFakeHostLine* line = new TFakeHostLine;
  TSerialPortMap map;
  std::vector<std::string> boxes;
  TMessageBoxHandler previousBoxes;

  void SetUp() override {
    map.SetPath("COM1", "/dev/one");
    map.SetPath("COM2", "/dev/two");
    acia->SetAddressDecoder(decoder);
    acia->SetPortMap(&map);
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
  EXPECT_EQ(line->Calls, (std::vector<std::string>{"close", "open /dev/one", "configure"}));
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
  EXPECT_EQ(line->Calls, (std::vector<std::string>{"close", "open /dev/two", "configure"}));
  acia->SetConnectedPort(0);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(line->IsOpen());
  bool destroyed = false;
  line->Destroyed = &destroyed;
  delete acia;
  EXPECT_TRUE(destroyed) << "the ACIA owns its line";
}

TEST_F(AciaPort, APortThatCannotBeOpenedOrSetLeavesTheACIAUnconnectedAndIsToldInGerman) {
  const struct {
    int OpenError, ConfigureError;
    const char* Text;
  } cases[] = {
      {ENOTTY, 0, "konnte nicht geöffnet werden: kein serielles Gerät;"},
      {EBUSY, 0, "konnte nicht geöffnet werden: wird bereits benutzt;"},
      {ENOENT, 0, "konnte nicht geöffnet werden: nicht vorhanden;"},
      {EACCES, 0, "konnte nicht geöffnet werden: keine Zugriffsberechtigung;"},
      {EPERM, 0, "konnte nicht geöffnet werden: keine Zugriffsberechtigung;"},
      {0, EINVAL, "konnte nicht eingestellt werden: Invalid argument;"},
  };
  acia->SetValue(0xF00B, 0x1E);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    acia->SetConnectedPort(1);
    memo->Lines.clear();
    line->OpenErrors["/dev/two"] = c.OpenError;
    line->ConfigureErrors["/dev/two"] = c.ConfigureError;
    acia->SetConnectedPort(2);
    EXPECT_EQ(acia->GetConnectedPort(), 0);
    EXPECT_FALSE(line->IsOpen());
    EXPECT_EQ(memo->Lines, std::vector<std::string>{"Serielle Schnittstelle COM2 (/dev/two) " +
                                                    std::string(c.Text)});
  }
  EXPECT_TRUE(boxes.empty());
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
  EXPECT_EQ(memo->Lines,
            std::vector<std::string>{"Serielle Schnittstelle COM1 (/dev/one) ist "
                                     "nicht mehr verbunden: Gegenstelle hat aufgelegt;"});
  EXPECT_EQ(Registers(), before) << "the ACIA works on without its port";
  EXPECT_TRUE(acia->GetTransmitting());
  // The same port may be chosen again.
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 1);
  EXPECT_TRUE(line->IsOpen());
}

}  // namespace
