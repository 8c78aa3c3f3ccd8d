#include <gtest/gtest.h>

#include <QStatusBar>
#include <QToolButton>
#include <string>
#include <vector>

#include "GSwitch.h"
#include "MessageBox.h"
#include "ParallelFrm.h"
#include "ScratchFolder.h"
#include "SeriellFrm.h"
#include "SystemDialogs.h"
#include "WindowFakes.h"

namespace {

// Answers the file dialogs with a queued name (empty = cancelled) and notes what was asked.
struct TDialogAnswers {
  std::vector<QString> Names;
  std::vector<SystemDialogs::TFileRequest> Asked;
  std::vector<QString> Messages;
  TDialogAnswers() {
    SystemDialogs::SetFileAnswer([this](SystemDialogs::TFileRequest& request) {
      Asked.push_back(request);
      if (Names.empty()) return QString();
      const QString name = Names.front();
      Names.erase(Names.begin());
      return name;
    });
    // The machine's message boxes, as the program shows them.
    Previous = SetMessageBoxHandler([](const std::string& caption, const std::string& text) {
      SystemDialogs::Message(nullptr,
                             {QString::fromStdString(caption), QString::fromStdString(text)});
    });
    SystemDialogs::SetMessageAnswer([this](const SystemDialogs::TMessage& message) {
      Messages.push_back(message.Caption);
      return SystemDialogs::TResult::Ok;
    });
  }
  ~TDialogAnswers() {
    SystemDialogs::SetFileAnswer(nullptr);
    SystemDialogs::SetMessageAnswer(nullptr);
    SetMessageBoxHandler(std::move(Previous));
  }
  TMessageBoxHandler Previous;
};

struct SignalButtons : ::testing::Test, TWindowedMachine {
  TDialogAnswers dialogs;
  TScratchFolder scratch;
  TParallelForm* portA = static_cast<TParallelForm*>(machine.MC6821Module->GetPortAWnd());
  TSeriellForm* serial = static_cast<TSeriellForm*>(machine.R6551Module->GetSerialWnd());

  static QToolButton* Replay(TDeviceForm* w) {
    return Control<QToolButton>(*w, "SignaleEinlesenSpeedButton");
  }
  static QToolButton* Record(TDeviceForm* w) {
    return Control<QToolButton>(*w, "SignaleAbspeichernSpeedButton");
  }
  static QToolButton* Stop(TDeviceForm* w) {
    return Control<QToolButton>(*w, "SignaleAbbrechenSpeedButton");
  }
  // Replay, record, stop enabled; the status text (a window has one status bar).
  static std::string State(TDeviceForm* w) {
    return std::string(Replay(w)->isEnabled() ? "R" : "-") + (Record(w)->isEnabled() ? "S" : "-") +
           (Stop(w)->isEnabled() ? "X" : "-") + " " +
           w->findChild<QStatusBar*>()->currentMessage().toStdString();
  }
};

TEST_F(SignalButtons, RecordThenReplayAPortFromTheWindow) {
  ASSERT_NE(portA, nullptr);
  EXPECT_EQ(State(portA), "RS- ");
  // A cancelled dialog changes nothing.
  Record(portA)->click();
  EXPECT_EQ(State(portA), "RS- ");
  ASSERT_EQ(dialogs.Asked.size(), 1u);
  EXPECT_TRUE(dialogs.Asked[0].Save);
  EXPECT_EQ(dialogs.Asked[0].Filter, "Signaldatei parallele Schnittstelle (*.pia)");
  EXPECT_EQ(dialogs.Asked[0].DefaultSuffix, "pia");

  TMC6821Module* pia = machine.MC6821Module;
  pia->SetValue(0xF000, 0xFF);
  pia->SetValue(0xF001, 0x04);
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("port.pia")));
  Record(portA)->click();
  EXPECT_EQ(State(portA), "--X Signale werden in Datei abgespeichert...");
  pia->Run(9);
  pia->SetValue(0xF000, 0xA5);
  pia->Run(4);
  Stop(portA)->click();
  EXPECT_EQ(State(portA), "RS- ");
  EXPECT_EQ(
      scratch.Read("port.pia"),
      "#Px7-Px0  Cx1 Cx2     Zeit\r\n00000000   -   -         9\r\n10100101   -   -         4\r\n");

  // Port B replays it into its switches, and ends by itself.
  auto* portB = static_cast<TParallelForm*>(pia->GetPortBWnd());
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("port.pia")));
  Replay(portB)->click();
  EXPECT_FALSE(dialogs.Asked.back().Save);
  EXPECT_EQ(State(portB), "--X Signale werden aus Datei eingespielt...");
  pia->Run(11);
  EXPECT_EQ(pia->GetPortState(2).GetInputSwitches(), 0xA5);
  portB->Flush();
  EXPECT_TRUE(Control<TSwitch>(*portB, PortLine(7, "Switch"))->GetChecked());
  pia->Run(5);
  EXPECT_EQ(State(portB), "RS- ");
  EXPECT_TRUE(dialogs.Messages.empty());
}

TEST_F(SignalButtons, SerialWindowRecordsReplaysAndReportsABadFile) {
  ASSERT_NE(serial, nullptr);
  EXPECT_EQ(State(serial), "RS- ");
  scratch.Write("bad.sia", "no signal file\r\n");
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("bad.sia")));
  Replay(serial)->click();
  EXPECT_EQ(dialogs.Asked.back().Filter, "Signaldatei serielle Schnittstelle (*.sia)");
  EXPECT_EQ(dialogs.Asked.back().DefaultSuffix, "sia");
  EXPECT_EQ(dialogs.Messages, std::vector<QString>{"Fehler beim Parsen des Dateiinhalts!"});
  EXPECT_EQ(State(serial), "RS- ");

  TR6551Module* acia = machine.R6551Module;
  acia->SetValue(0xF00B, 0x1F);
  acia->SetValue(0xF00A, 0x0B);
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("tx.sia")));
  Record(serial)->click();
  EXPECT_EQ(State(serial), "--X Signale werden in Datei abgespeichert...");
  acia->SetValue(0xF008, 0x55);
  for (int i = 0; i < 100; ++i) acia->Run(7);
  // A reset stops the recording, saves it and frees the buttons.
  acia->Reset();
  EXPECT_EQ(State(serial), "RS- ");
  EXPECT_GT(scratch.Read("tx.sia").size(), 1000u);

  dialogs.Names.push_back(QString::fromStdString(scratch.Path("tx.sia")));
  Replay(serial)->click();
  EXPECT_EQ(State(serial), "--X Signale werden aus Datei eingespielt...");
  Stop(serial)->click();
  EXPECT_EQ(State(serial), "RS- ");
  EXPECT_FALSE(acia->GetReading());
}

// Closed with the title-bar button, a window ends its file as its stop button would: a recording
// is saved, a replay ends; shown again, its buttons are idle.
TEST_F(SignalButtons, ClosingAWindowEndsItsRecordingOrReplay) {
  TMC6821Module* pia = machine.MC6821Module;
  TFakeMenuItem item;
  pia->ShowPortBWnd(&item);
  auto* portB = static_cast<TParallelForm*>(pia->GetPortBWnd());
  pia->SetValue(0xF002, 0xFF);
  pia->SetValue(0xF003, 0x04);
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("pb.pia")));
  Record(portB)->click();
  pia->Run(9);
  pia->SetValue(0xF002, 0x3C);
  pia->Run(4);
  portB->close();
  EXPECT_FALSE(portB->isVisible());
  EXPECT_FALSE(item.Checked);
  EXPECT_FALSE(pia->GetRecording(2));
  EXPECT_EQ(
      scratch.Read("pb.pia"),
      "#Px7-Px0  Cx1 Cx2     Zeit\r\n00000000   -   -         9\r\n00111100   -   -         4\r\n");
  pia->ShowPortBWnd(&item);
  EXPECT_EQ(State(portB), "RS- ");

  TR6551Module* acia = machine.R6551Module;
  acia->SetValue(0xF00B, 0x1F);
  acia->SetValue(0xF00A, 0x0B);
  acia->ShowSerialWnd(&item);
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("tx.sia")));
  Record(serial)->click();
  acia->SetValue(0xF008, 0x55);
  for (int i = 0; i < 100; ++i) acia->Run(7);
  serial->close();
  EXPECT_FALSE(acia->GetRecording());
  EXPECT_GT(scratch.Read("tx.sia").size(), 1000u);

  acia->ShowSerialWnd(&item);
  dialogs.Names.push_back(QString::fromStdString(scratch.Path("tx.sia")));
  Replay(serial)->click();
  ASSERT_TRUE(acia->GetReading());
  serial->close();
  EXPECT_FALSE(acia->GetReading());
  acia->ShowSerialWnd(&item);
  EXPECT_EQ(State(serial), "RS- ");
  EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace
