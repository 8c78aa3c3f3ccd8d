#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <QTest>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppFixtures.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "PtyPair.h"
#include "R6551Mod.h"
#include "ScratchFolder.h"
#include "SerialHostPort.h"
#include "SerialLine.h"
#include "SerialPortMap.h"

using zelto::TMainForm;

namespace {

// Bytes that wait at the port's end of the pty, for no one has read them yet.
int Waiting(const TPtyPair& pty) {
  int count = 0;
  return ioctl(pty.Slave, FIONREAD, &count) == 0 ? count : -1;
}

// The program's ACIA on COM1, led to a pty: the port gets its line format and is held, what
// the partner sends is taken off the line as it comes, and its hang-up is reported without
// anyone asking.
TEST(SerialHostPort, TheProgramsACIAHearsThePartnerThroughTheEventLoop) {
  TAppTestScope scope;
  TPtyPair pty;
  {
    TMainForm form;
    form.PortMap().SetPath("COM1", pty.Path);
    TR6551Module& acia = *form.Machine().R6551Module;
    acia.SetValue(0xF00B, 0x1E);  // 9600 baud
    acia.SetValue(0xF00A, 0x0B);
    acia.SetConnectedPort(1);
    ASSERT_EQ(acia.GetConnectedPort(), 1);
    const termios settings = pty.Settings();
    EXPECT_EQ(cfgetospeed(&settings), speed_t(B9600));
    TSerialLine other;
    EXPECT_EQ(other.Open(pty.Path), EBUSY) << "held exclusively";
    const int lines = form.GetMessageMemo().GetLineCount();

    // The bytes wait at the port until the event loop runs.
    ASSERT_EQ(write(pty.Master, "hello\r", 6), 6);
    for (int i = 0; i < 200 && Waiting(pty) < 6; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(Waiting(pty), 6);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Waiting(pty) == 0; }, 5000));
    EXPECT_EQ(acia.GetConnectedPort(), 1);
    EXPECT_EQ(acia.PeekSR() & 0x08, 0) << "the ACIA receives only from a replay";

    close(pty.Master);
    pty.Master = -1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return acia.GetConnectedPort() == 0; }, 5000));
    ASSERT_EQ(form.GetMessageMemo().GetLineCount(), lines + 1);
    EXPECT_EQ(form.GetMessageMemo().GetLine(lines).toStdString(),
              "Serielle Schnittstelle COM1 (" + pty.Path +
                  ") ist nicht mehr verbunden: Gegenstelle hat aufgelegt;");
  }
}

struct TNoEvents : ISerialHostLineEvents {
  void LineReceived(const std::uint8_t*, std::size_t) override {}
  void LineHungUp() override {}
};

// What keeps a port from opening, or from taking the line format, is told in German with the
// port's name and device; the port is not held.
TEST(SerialHostPort, APortThatCannotBeOpenedOrSetIsToldInGerman) {
  TScratchFolder scratch;
  scratch.Write("plain", "");
  TPtyPair held, free;
  TSerialLine holder;
  ASSERT_EQ(holder.Open(held.Path), 0);
  TSerialPortMap map;
  map.SetPath("COM1", scratch.Path("missing"));
  map.SetPath("COM2", scratch.Path("plain"));
  map.SetPath("COM3", held.Path);
  map.SetPath("COM4", free.Path);
  std::vector<std::string> lines;
  TSerialHostPort port(map, [&](const std::string& line) { lines.push_back(line); });
  TNoEvents events;
  const struct {
    std::uint8_t Port;
    std::string Path, Text;
  } cases[] = {
      {1, scratch.Path("missing"), "konnte nicht geöffnet werden: nicht vorhanden;"},
      {2, scratch.Path("plain"), "konnte nicht geöffnet werden: kein serielles Gerät;"},
      {3, held.Path, "konnte nicht geöffnet werden: wird bereits benutzt;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    lines.clear();
    EXPECT_FALSE(port.Connect(c.Port, events));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(lines,
              std::vector<std::string>{"Serielle Schnittstelle COM" + std::to_string(c.Port) +
                                       " (" + c.Path + ") " + c.Text});
  }
  lines.clear();
  ASSERT_TRUE(port.Connect(4, events));
  TSerialSettings fiveOfNothing;
  fiveOfNothing.DataBits = 4;
  EXPECT_FALSE(port.Configure(fiveOfNothing));
  EXPECT_EQ(lines, std::vector<std::string>{"Serielle Schnittstelle COM4 (" + free.Path +
                                            ") konnte nicht eingestellt werden: Invalid "
                                            "argument;"});
  port.Close();
  // The reasons the tests cannot bring about.
  EXPECT_EQ(TSerialHostPort::ErrorText(EACCES), "keine Zugriffsberechtigung");
  EXPECT_EQ(TSerialHostPort::ErrorText(EPERM), "keine Zugriffsberechtigung");
}

}  // namespace
