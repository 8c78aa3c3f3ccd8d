#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "AddrDecoder.h"
#include "AppFixtures.h"
#include "IntelHex.h"
#include "MainFrm.h"
#include "PtyPair.h"
#include "SerialPortMap.h"
#include "VomMikrorechnerFrm.h"
#include "WithoutFileRights.h"
#include "ZumMikrorechnerFrm.h"

using zelto::TMainForm;

namespace {
const char* const NoDevice = "/nonexistent/zelto-tty";

// COM ports mapped to ptys or to nothing; an injected clock that a test steps through.
struct TTransferRig {
  TAppTestScope Scope;
  TMainForm Form;
  TPtyPair Pty;
  std::int64_t NowMs = 0;
  // Called at each one-second step with the time after it.
  std::function<void(std::int64_t)> AtStep;
  std::vector<QString> Labels;

  explicit TTransferRig(int ptyPort = 1) {
    for (int n = 1; n <= 4; ++n)
      Form.PortMap().SetPath("COM" + std::to_string(n), n == ptyPort ? Pty.Path : NoDevice);
  }
  template <class TForm>
  void Clock(TForm& form) {
    form.SetClock({[this] { return NowMs / 1000; },
                   [this](int ms) {
                     NowMs += ms;
                     if (AtStep) AtStep(NowMs);
                   }});
  }
  // Returns once the bytes wait at the port's end, as a real line would have them.
  void ToPort(const std::string& text) {
    int before = 0;
    ioctl(Pty.Slave, FIONREAD, &before);
    ASSERT_EQ(write(Pty.Master, text.data(), text.size()), ssize_t(text.size()));
    for (int i = 0; i < 1000; ++i) {
      int now = 0;
      ioctl(Pty.Slave, FIONREAD, &now);
      if (now >= before + int(text.size())) return;
      usleep(1000);
    }
  }
  // What the emulator sent, up to a short quiet spell.
  std::string FromPort() {
    std::string text;
    char buffer[4096];
    fcntl(Pty.Master, F_SETFL, O_NONBLOCK);
    for (int wait = 500;; wait = 50) {
      pollfd p{Pty.Master, POLLIN, 0};
      if (poll(&p, 1, wait) <= 0) break;
      const ssize_t n = read(Pty.Master, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, std::size_t(n));
    }
    return text;
  }
  std::uint8_t Peek(std::uint16_t a) { return Form.Machine().AddressDecoder->GetValue(a, true); }
};

const std::string Program = ":0304000086427EB3\r\n:00000001FF\r\n";
}  // namespace

TEST(SerialTransfer, ReceiveLoadsWhatArrivesAfterTheFirstSecondsAndEndsAtThePause) {
  TTransferRig rig;
  TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  rig.Clock(form);
  rig.AtStep = [&](std::int64_t ms) {
    rig.Labels.push_back(Control<QLabel>(form, "StatusmeldungLabel")->text());
    if (ms == 3000) rig.ToPort(Program.substr(0, 10));
    if (ms == 4000) rig.ToPort(Program.substr(10));
  };
  EXPECT_TRUE(form.ReceiveHexData(0));
  EXPECT_EQ(rig.Peek(0x0400), 0x86);
  EXPECT_EQ(rig.Peek(0x0401), 0x42);
  EXPECT_EQ(rig.Peek(0x0402), 0x7E);
  // Two countdown seconds, two reads, one quiet second that ends it.
  EXPECT_EQ(rig.NowMs, 5000);
  EXPECT_EQ(Control<QLabel>(form, "StatusmeldungLabel")->text(), "Empfange Daten...");
  // The line ran 1200 baud, 8 data bits, 2 stop bits, no flow control.
  const termios t = rig.Pty.Settings();
  EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));
  EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & (PARENB | CRTSCTS));
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
}

TEST(SerialTransfer, ReceiveCountsDownAndGivesUpAfterTenSeconds) {
  TTransferRig rig;
  TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  rig.Clock(form);
  std::vector<QString> seen;
  rig.AtStep = [&](std::int64_t) {
    seen.push_back(Control<QLabel>(form, "StatusmeldungLabel")->text());
  };
  EXPECT_FALSE(form.ReceiveHexData(0));
  EXPECT_EQ(rig.NowMs, 10000);
  seen.push_back(Control<QLabel>(form, "StatusmeldungLabel")->text());
  ASSERT_EQ(seen.size(), 11u);
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(seen[std::size_t(i)],
              QString("Bitte aktivieren Sie innerhalb der nächsten %1 Sekunden die "
                      "Sendetaste S des Praktikumsrechners.")
                  .arg(10 - i));
}

TEST(SerialTransfer, ReceiveIgnoresNulBytesAfterTheEndRecord) {
  for (const std::string& tail : {std::string(1, '\0'), std::string(300, '\0') + "\r\n"}) {
    TTransferRig rig;
    TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
    rig.Clock(form);
    rig.AtStep = [&](std::int64_t ms) {
      if (ms == 1000) rig.ToPort(Program + tail);
    };
    EXPECT_TRUE(form.ReceiveHexData(0)) << tail.size();
    EXPECT_EQ(rig.Peek(0x0402), 0x7E) << tail.size();
  }
}

TEST(SerialTransfer, ReceiveLoadsNothingFromAFaultyText) {
  const struct {
    const char* Name;
    std::string Text;
  } cases[] = {
      {"stops mid-file", ":0304000086427EB3\r\n:0204"},
      {"a NUL inside", std::string(":0304000086427EB3\r\n\0", 20) + ":00000001FF\r\n"},
      {"a NUL in the end record", std::string(":0304000086427EB3\r\n:000000\0", 27) + "01FF\r\n"},
      {"bad sum", ":0304000086427EB4\r\n:00000001FF\r\n"},
  };
  for (const auto& c : cases) {
    TTransferRig rig;
    TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
    rig.Clock(form);
    rig.AtStep = [&](std::int64_t ms) {
      if (ms == 1000) rig.ToPort(c.Text);
    };
    EXPECT_FALSE(form.ReceiveHexData(0)) << c.Name;
    EXPECT_EQ(rig.Peek(0x0400), 0x00) << c.Name;
  }
  // A port that is not there fails at once and leaves memory alone too.
  TTransferRig rig;
  TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  rig.Clock(form);
  EXPECT_FALSE(form.ReceiveHexData(1));
  EXPECT_EQ(rig.NowMs, 0);
}

TEST(SerialTransfer, SendNeverSendsTheLabComputersRomAndIoRange) {
  const struct {
    std::uint16_t First, Last;
    std::uint16_t SentFirst, SentLast;
  } cases[] = {{0xDFF0, 0xE0FF, 0xDFF0, 0xDFFF},
               {0xE000, 0xE0FF, 0xDFFF, 0xDFFF},
               {0x0400, 0x0402, 0x0400, 0x0402}};
  for (const auto& c : cases) {
    TTransferRig rig;
    TZumMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
    rig.Form.Machine().AddressDecoder->SetValue(0xDFFF, 0x5A);
    ASSERT_TRUE(form.SendHexData(c.First, c.Last, 0));
    std::string expected;
    for (const std::string& line :
         WriteIntelHex(*rig.Form.Machine().AddressDecoder, c.SentFirst, c.SentLast))
      expected += line + "\r\n";
    EXPECT_EQ(rig.FromPort(), expected) << std::hex << c.First;
  }
  TTransferRig rig;
  TZumMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  EXPECT_FALSE(form.SendHexData(0x0400, 0x04FF, 2));
}

TEST(SerialTransfer, PortButtonsShowTheFoundPortsAndNoPortBlocksTheDialog) {
  {
    TTransferRig rig(3);
    TVomMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Control<QToolButton>(form, QString("COM%1SpeedButton").arg(i + 1))->isEnabled(),
                i == 2)
          << i;
      EXPECT_EQ(Control<QToolButton>(form, QString("COM%1SpeedButton").arg(i + 1))->isChecked(),
                i == 2)
          << i;
    }
    form.FormShow();
    EXPECT_TRUE(Control<QPushButton>(form, "OKButton")->isEnabled());
    EXPECT_TRUE(rig.Scope.Messages.empty());
  }
  {
    TTransferRig rig(0);
    TZumMikrorechnerForm form(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
    form.FormShow();
    EXPECT_FALSE(Control<QPushButton>(form, "OKButton")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(form, "CancelButton")->isDefault());
    ASSERT_EQ(rig.Scope.Messages.size(), 1u);
    EXPECT_EQ(rig.Scope.Messages[0].Caption, "serielle Übertragung nicht möglich");
    EXPECT_EQ(rig.Scope.Messages[0].Text,
              "Es wurde keine serielle Schnittstelle in Ihrem\nComputer gefunden. Sie können daher "
              "keine Daten\nzum Praktikumsrechner übertragen.\n");
  }
}

TEST(SerialTransfer, APortThereButRefusedIsToldApartFromNoPort) {
  TTransferRig rig(2);
  ASSERT_EQ(chmod(rig.Pty.Path.c_str(), 0), 0);
  std::optional<TVomMikrorechnerForm> form;
  {
    TWithoutFileRights user;
    form.emplace(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  }
  EXPECT_FALSE(Control<QToolButton>(*form, "COM2SpeedButton")->isEnabled());
  EXPECT_TRUE(Control<QToolButton>(*form, "COM2SpeedButton")->toolTip().contains("\"dialout\""));
  form->FormShow();
  EXPECT_FALSE(Control<QPushButton>(*form, "OKButton")->isEnabled());
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "serielle Übertragung nicht möglich");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            QString::fromStdString(
                "Es wurde keine serielle Schnittstelle gefunden, die Sie öffnen dürfen.\n"
                "Vorhanden, aber für Sie gesperrt: COM2 (" +
                rig.Pty.Path +
                ").\n"
                "Sie können daher keine Daten vom Praktikumsrechner zum Emulator übertragen.\n"
                "\n"
                "Serielle Schnittstellen dürfen meist nur Mitglieder der Gruppe \"dialout\"\n"
                "öffnen: sudo adduser <Benutzername> dialout, danach neu anmelden.\n"));
}

TEST(SerialTransfer, DialogsAskFirstAndCloseOnlyWhenTheyShould) {
  TTransferRig rig;
  TZumMikrorechnerForm send(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  TVomMikrorechnerForm receive(nullptr, rig.Form.Machine().AddressDecoder, rig.Form.PortMap());
  rig.Clock(receive);
  // Cancel in the start box: nothing sent, the dialog stays open with its buttons.
  rig.Scope.MessageResult = SystemDialogs::TResult::Cancel;
  send.OKButtonClick();
  receive.OKButtonClick();
  EXPECT_EQ(rig.Scope.Messages.size(), 2u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Übertragung beginnen?");
  EXPECT_EQ(rig.Scope.Messages[0].Text,
            "Starten Sie grundsätzlich zuerst das Empfangsprogramm\n"
            "im PC bzw. Praktikumsrechner, erst danch das Sendeprogramm!\n"
            "\n"
            "Praktikumsrechner ---> PC:\n"
            "- PC: Bestätigung durch OK\n"
            "- Praktikumsrechner: Taste S\n"
            "\n"
            "PC ---> Praktikumsrechner:\n"
            "- Praktikumsrechner: Taste L\n"
            "- PC: Bestätigung durch OK\n");
  EXPECT_EQ(rig.Scope.Messages[1].Text, rig.Scope.Messages[0].Text);
  EXPECT_EQ(send.result(), 0);
  EXPECT_EQ(receive.result(), 0);
  EXPECT_TRUE(Control<QPushButton>(send, "OKButton")->isEnabled() &&
              Control<QPushButton>(send, "CancelButton")->isEnabled());
  EXPECT_EQ(rig.FromPort(), "");

  // A refused range is named and nothing is asked.
  rig.Scope.Messages.clear();
  rig.Scope.MessageResult = SystemDialogs::TResult::Ok;
  Control<QLineEdit>(send, "StartadresseMaskEdit")->setText("0500");
  Control<QLineEdit>(send, "EndadresseMaskEdit")->setText("04FF");
  send.OKButtonClick();
  ASSERT_EQ(rig.Scope.Messages.size(), 1u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "Fehlerhafte Eingabewerte!");

  // A failed send keeps the dialog open for another try; a good one closes it.
  rig.Scope.Messages.clear();
  Control<QLineEdit>(send, "StartadresseMaskEdit")->setText("0400");
  Control<QToolButton>(send, "COM2SpeedButton")->setEnabled(true);
  Control<QToolButton>(send, "COM2SpeedButton")->setChecked(true);
  send.OKButtonClick();
  ASSERT_EQ(rig.Scope.Messages.size(), 2u);
  EXPECT_EQ(rig.Scope.Messages[1].Caption, "Senden der Daten fehlgeschlagen");
  EXPECT_EQ(rig.Scope.Messages[1].Text,
            "Der serielle Datenaustausch mit dem Praktikumsrechner\n"
            "wurde nicht erfolgreich beendet.\n"
            "\n"
            "Dies könnte folgende Ursachen haben:\n"
            "- Die gewählte serielle Schnittstelle ist schon in Benutzung.\n"
            "- Der Praktikumsrechner ist nicht an der seriellen Schnittstelle\n"
            "    angeschlossen, die Sie ausgewählt haben.\n"
            "- Das V.24-Kabel ist nicht richtig angeschlossen.\n"
            "- Bei dem verwendeten Kabel handelt es sich nicht um ein\n"
            "    gekreuztes, serielles Nullmodem-Kabel.\n"
            "- Vor der Übertragung wurde der Praktikumsrechner nicht mit\n"
            "     der Taste L in den Empfangsmodus versetzt.\n");
  EXPECT_EQ(send.result(), 0);
  Control<QToolButton>(send, "COM1SpeedButton")->setChecked(true);
  send.OKButtonClick();
  EXPECT_EQ(rig.Scope.Messages.back().Caption, "Datenaustausch erfolgreich");
  EXPECT_EQ(rig.Scope.Messages.back().Text,
            "Der serielle Datenaustausch mit dem Praktikumsrechner\n"
            "wurde erfolgreich beendet.\n");
  EXPECT_EQ(send.result(), int(QDialog::Accepted));
  EXPECT_EQ(rig.FromPort().substr(0, 9), ":10040000");

  // A failed receive still closes its dialog, after the failure box.
  rig.Scope.Messages.clear();
  receive.OKButtonClick();
  ASSERT_EQ(rig.Scope.Messages.size(), 2u);
  EXPECT_EQ(rig.Scope.Messages[1].Caption, "Empfangen der Daten fehlgeschlagen");
  EXPECT_TRUE(rig.Scope.Messages[1].Text.endsWith(
      "die Sendetaste S des Praktikumsrechners nicht betätigt.\n"));
  EXPECT_EQ(receive.result(), int(QDialog::Accepted));
}

TEST(SerialTransfer, MenuItemsShowTheCablingBoxFirst) {
  TTransferRig rig;
  rig.Form.CreateDialogs();
  rig.Scope.MessageResult = SystemDialogs::TResult::Cancel;
  Item(rig.Form, "ZumMikrorechnerMenuItem")->trigger();
  Item(rig.Form, "VomMikrorechnerMenuItem")->trigger();
  EXPECT_EQ(rig.Scope.ModalCount, 0);
  ASSERT_EQ(rig.Scope.Messages.size(), 2u);
  EXPECT_EQ(rig.Scope.Messages[0].Caption, "V.24-Verbindung herstellen");
  EXPECT_TRUE(rig.Scope.Messages[0].Text.endsWith("    starten."));
  rig.Scope.MessageResult = SystemDialogs::TResult::Ok;
  Item(rig.Form, "VomMikrorechnerMenuItem")->trigger();
  EXPECT_EQ(rig.Scope.ModalCount, 1);
}
