#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "PtyPair.h"
#include "SerialLine.h"
#include "SerialPortMap.h"

namespace {

struct TFormatCase {
  TSerialSettings Settings;
  speed_t Speed;
  tcflag_t Size, Parity;
  bool TwoStop;
};
const TFormatCase FormatCases[] = {
    {{9600, 8, TSerialParity::None, TSerialStopBits::One, true, true}, B9600, CS8, 0, false},
    {{19200, 7, TSerialParity::Even, TSerialStopBits::Two}, B19200, CS7, PARENB, true},
    {{110, 5, TSerialParity::Odd, TSerialStopBits::OneAndHalf}, B110, CS5, PARENB | PARODD, true},
    {{300, 6, TSerialParity::Mark, TSerialStopBits::One},
     B300,
     CS6,
     PARENB | PARODD | CMSPAR,
     false},
    {{1200, 8, TSerialParity::Space, TSerialStopBits::One}, B1200, CS8, PARENB | CMSPAR, false},
};

void ExpectRawWithoutHandshake(const termios& t) {
  // No handshake that could move RTS or hold the data back.
  EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_NE(t.c_cflag & CLOCAL, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST(SerialLine, BuildsTheLineFormat) {
  for (const TFormatCase& c : FormatCases) {
    SCOPED_TRACE(c.Settings.Baud);
    termios t{};
    t.c_cflag = CRTSCTS | CS8 | PARENB;
    t.c_iflag = IXON | IXOFF;
    t.c_lflag = ICANON | ECHO;
    ASSERT_EQ(TSerialLine::MakeRawLine(t, c.Settings), 0);
    EXPECT_EQ(cfgetospeed(&t), c.Speed);
    EXPECT_EQ(t.c_cflag & CSIZE, c.Size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CMSPAR), c.Parity);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.TwoStop);
    ExpectRawWithoutHandshake(t);
  }
  termios t{};
  EXPECT_EQ(TSerialLine::MakeRawLine(t, {7200}), EINVAL);
  EXPECT_EQ(TSerialLine::MakeRawLine(t, {9600, 9}), EINVAL);
}

// A pty keeps rate, stop bits and parity kind; word length and parity enable it fixes itself.
TEST(SerialLine, ConfiguresAPty) {
  TPtyPair pty;
  ASSERT_GE(pty.Master, 0);
  TSerialLine line;
  ASSERT_EQ(line.Open(pty.Path), 0);
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.GetPath(), pty.Path);
  for (const TFormatCase& c : FormatCases) {
    SCOPED_TRACE(c.Settings.Baud);
    ASSERT_EQ(line.Configure(c.Settings), 0);
    const termios t = pty.Settings();
    EXPECT_EQ(cfgetospeed(&t), c.Speed);
    EXPECT_EQ(cfgetispeed(&t), c.Speed);
    EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.Parity & (PARODD | CMSPAR));
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.TwoStop);
    ExpectRawWithoutHandshake(t);
  }
  // Rate 0 leaves the rate as it was.
  ASSERT_EQ(line.Configure({0}), 0);
  const termios t = pty.Settings();
  EXPECT_EQ(cfgetospeed(&t), B1200);
  EXPECT_EQ(line.Configure({7200}), EINVAL);
}

TEST(SerialLine, PtyWithoutModemLinesStaysUsable) {
  TPtyPair pty;
  TSerialLine line;
  ASSERT_EQ(line.Open(pty.Path), 0);
  line.SetModemLines(true, false);
  ASSERT_EQ(line.Configure({9600}), 0);
  ASSERT_TRUE(line.Write("AB", 2, 1000));
  char buffer[8] = {};
  EXPECT_EQ(read(pty.Master, buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "AB");
  ASSERT_EQ(write(pty.Master, "xyz", 3), 3);
  long n = 0;
  for (int i = 0; i < 100 && n == 0; ++i) {
    n = line.Read(buffer, sizeof buffer);
    if (n == 0) usleep(1000);
  }
  EXPECT_EQ(n, 3);
  EXPECT_EQ(line.Read(buffer, sizeof buffer), 0) << "nothing more: no waiting";
}

TEST(SerialLine, APartnerThatHangsUpIsReported) {
  TPtyPair pty;
  TSerialLine line;
  ASSERT_EQ(line.Open(pty.Path), 0);
  ASSERT_EQ(line.Configure({9600}), 0);
  char buffer[8];
  EXPECT_EQ(line.Read(buffer, sizeof buffer), 0);
  EXPECT_FALSE(line.HasHungUp());
  close(pty.Master);
  pty.Master = -1;
  EXPECT_TRUE(line.HasHungUp());
  EXPECT_EQ(line.Read(buffer, sizeof buffer), TSerialLine::HungUp) << "not 'nothing arrived'";
}

TEST(SerialLine, RefusesWhatIsNoTerminalAndWhatIsTaken) {
  char dir[] = "/tmp/serialXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/plain";
  close(open(file.c_str(), O_CREAT | O_WRONLY, 0600));
  TSerialLine line;
  EXPECT_EQ(line.Open(file), ENOTTY);
  EXPECT_FALSE(line.IsOpen());
  EXPECT_EQ(line.Open(std::string(dir) + "/missing"), ENOENT);
  unlink(file.c_str());
  rmdir(dir);

  TPtyPair pty;
  ASSERT_EQ(line.Open(pty.Path), 0);
  TSerialLine second;
  EXPECT_EQ(second.Open(pty.Path), EBUSY);
  line.Close();
  EXPECT_EQ(second.Open(pty.Path), 0) << "free again once closed";
}

TEST(SerialPortMap, DefaultsAndOwnEntries) {
  TSerialPortMap map;
  EXPECT_EQ(map.GetPath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(map.GetPath("COM4"), "/dev/ttyS3");
  EXPECT_EQ(map.GetPath("COM0"), "");
  EXPECT_EQ(map.GetPath("LPT1"), "");
  EXPECT_EQ(map.GetPath("COM1x"), "");
  map.SetPath("COM2", "/dev/ttyUSB0");
  EXPECT_EQ(map.GetPath("COM2"), "/dev/ttyUSB0");
  map.SetPath("COM2", "");
  EXPECT_EQ(map.GetPath("COM2"), "/dev/ttyS1");
}

}  // namespace
