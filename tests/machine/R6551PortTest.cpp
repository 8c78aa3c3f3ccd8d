#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AddrDecoder.h"
#include "MachineFakes.h"
#include "MessageBox.h"
#include "PtyPair.h"
#include "R6551Mod.h"
#include "SerialPortMap.h"
#include "WithoutFileRights.h"

namespace {

// The ACIA with COM1 and COM2 led to ptys and COM3 to a plain file.
struct AciaPort : ::testing::Test, TBusBoard {
  TR6551Module* acia = new TR6551Module(&form);
  TPtyPair com1, com2;
  TSerialPortMap map;
  std::string dir, plain;
  std::vector<std::string> boxes;
  TMessageBoxHandler previousBoxes;

  void SetUp() override {
    char name[] = "/tmp/aciaXXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    plain = dir + "/plain";
    close(open(plain.c_str(), O_CREAT | O_WRONLY, 0600));
    map.SetPath("COM1", com1.Path);
    map.SetPath("COM2", com2.Path);
    map.SetPath("COM3", plain);
    acia->SetAddressDecoder(decoder);
    acia->SetPortMap(&map);
    form.LoadOwnedComponents();
    previousBoxes = SetMessageBoxHandler(
        [this](const std::string&, const std::string& text) { boxes.push_back(text); });
  }
  void TearDown() override {
    SetMessageBoxHandler(std::move(previousBoxes));
    unlink(plain.c_str());
    rmdir(dir.c_str());
  }
  static speed_t Speed(const TPtyPair& pty) {
    const termios t = pty.Settings();
    return cfgetospeed(&t);
  }
  // Whether someone else could take the device now.
  static bool Free(const std::string& path) {
    TSerialLine probe;
    return probe.Open(path) == 0;
  }
};

TEST_F(AciaPort, ChosenPortGetsTheLineFormatOnce) {
  acia->SetValue(0xF00B, 0x9E);  // 9600, 8 data bits, "two" stop bits: one with parity
  acia->SetValue(0xF00A, 0x6B);  // even parity, DTR, /RTS low
  acia->SetConnectedPort(1);
  EXPECT_EQ(acia->GetConnectedPort(), 1);
  EXPECT_TRUE(acia->GetPortLine().IsOpen());
  EXPECT_EQ(Speed(com1), B9600);
  EXPECT_EQ(com1.Settings().c_cflag & (CSTOPB | CRTSCTS | PARODD), 0u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(memo->Lines.empty());
  EXPECT_FALSE(Free(com1.Path)) << "held exclusively";
  // Later register writes stay away from the port.
  acia->SetValue(0xF00B, 0x1F);
  EXPECT_EQ(Speed(com1), B9600);
  // The same choice again changes nothing.
  acia->SetConnectedPort(1);
  EXPECT_EQ(Speed(com1), B9600);
}

TEST_F(AciaPort, UnsupportedRateShowsTheBoxAndStillConfigures) {
  acia->SetValue(0xF00B, 0x9D);  // 7200 baud, two stop bits
  acia->SetValue(0xF00A, 0x0B);
  acia->SetConnectedPort(2);
  EXPECT_EQ(boxes, std::vector<std::string>{
                       "7200 Baud nicht unterstützt bei Ausgabe über ser. Schnittstelle"});
  EXPECT_EQ(acia->GetConnectedPort(), 2);
  EXPECT_NE(com2.Settings().c_cflag & CSTOPB, 0u);
}

TEST_F(AciaPort, AnotherChoiceClosesTheFirstPort) {
  acia->SetConnectedPort(1);
  acia->SetConnectedPort(2);
  EXPECT_EQ(acia->GetConnectedPort(), 2);
  EXPECT_TRUE(Free(com1.Path));
  EXPECT_FALSE(Free(com2.Path));
  acia->SetConnectedPort(0);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(acia->GetPortLine().IsOpen());
  EXPECT_TRUE(Free(com2.Path));
  acia->SetConnectedPort(1);
  delete acia;
  EXPECT_TRUE(Free(com1.Path)) << "closed with the ACIA";
}

TEST_F(AciaPort, PortThatCannotBeOpenedLeavesTheACIAUnconnected) {
  acia->SetConnectedPort(1);
  boxes.clear();
  acia->SetConnectedPort(3);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(acia->GetPortLine().IsOpen());
  ASSERT_EQ(memo->Lines.size(), 1u);
  EXPECT_EQ(memo->Lines[0], "Serielle Schnittstelle COM3 (" + plain +
                                ") konnte nicht geöffnet werden: kein serielles Gerät;");
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Free(com1.Path));

  TSerialLine other;
  ASSERT_EQ(other.Open(com2.Path), 0);
  acia->SetConnectedPort(2);
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  ASSERT_EQ(memo->Lines.size(), 2u);
  EXPECT_EQ(memo->Lines[1], "Serielle Schnittstelle COM2 (" + com2.Path +
                                ") konnte nicht geöffnet werden: wird bereits benutzt;");
}

TEST_F(AciaPort, APartnerThatHangsUpLeavesTheACIAUnconnected) {
  acia->SetConnectedPort(1);
  ASSERT_EQ(acia->GetConnectedPort(), 1);
  acia->CheckPortLine();
  EXPECT_EQ(acia->GetConnectedPort(), 1) << "nothing happened yet";
  EXPECT_TRUE(memo->Lines.empty());
  close(com1.Master);
  com1.Master = -1;
  acia->CheckPortLine();
  EXPECT_EQ(acia->GetConnectedPort(), 0);
  EXPECT_FALSE(acia->GetPortLine().IsOpen());
  ASSERT_EQ(memo->Lines.size(), 1u);
  EXPECT_EQ(memo->Lines[0], "Serielle Schnittstelle COM1 (" + com1.Path +
                                ") ist nicht mehr verbunden: Gegenstelle hat aufgelegt;");
}

TEST_F(AciaPort, CommonReasonsAreToldInGerman) {
  const std::string locked = dir + "/locked";
  close(open(locked.c_str(), O_CREAT | O_WRONLY, 0000));
  const struct {
    std::string Path;
    const char* Reason;
  } cases[] = {{dir + "/missing", "nicht vorhanden"}, {locked, "keine Zugriffsberechtigung"}};
  for (const auto& c : cases) {
    memo->Lines.clear();
    map.SetPath("COM4", c.Path);
    {
      TWithoutFileRights asAnyUser;
      acia->SetConnectedPort(4);
    }
    acia->SetConnectedPort(0);
    ASSERT_EQ(memo->Lines.size(), 1u) << c.Path;
    EXPECT_EQ(memo->Lines[0], "Serielle Schnittstelle COM4 (" + c.Path +
                                  ") konnte nicht geöffnet werden: " + c.Reason + ";");
  }
  unlink(locked.c_str());
}

}  // namespace
