#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QStringList>
#include <QTabWidget>
#include <memory>
#include <random>

#include "ALed.h"
#include "FlScaledGraph.h"
#include "FlTxDGraph.h"
#include "GSwitch.h"
#include "SeriellFrm.h"
#include "WindowFakes.h"

namespace {

constexpr std::uint8_t DSRBit = 0x40, TDREBit = 0x10;

struct SerialWindow : ::testing::Test, TWindowedMachine {
  TR6551Module* acia = machine.R6551Module;
  TFakeMenuItem item;
  TSeriellForm* w = static_cast<TSeriellForm*>(acia->GetSerialWnd());
};

TEST_F(SerialWindow, LineFormatInWords) {
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(Control<QTabWidget>(*w, "PageControl1")->currentIndex(), 1);
  EXPECT_EQ(w->size(), QSize(543, 411));
  // The form's texts until the registers are first written, shown or not.
  const auto formTexts = [this] {
    return (QStringList{Control<QLabel>(*w, "BaudrateLabel")->text(),
                        Control<QLabel>(*w, "WordLenLabel")->text(),
                        Control<QLabel>(*w, "ParityLabel")->text(),
                        Control<QLabel>(*w, "StopBitLabel")->text()})
        .join(", ")
        .toStdString();
  };
  EXPECT_EQ(formTexts(), "externer Takt, 8 Bit Wortlänge, Parität konstant 1, 1½ Stopbits");
  acia->ShowSerialWnd(&item);
  QApplication::processEvents();
  EXPECT_EQ(formTexts(), "externer Takt, 8 Bit Wortlänge, Parität konstant 1, 1½ Stopbits");
  EXPECT_FALSE(Control<TSwitch>(*w, "RxCSwitch")->isHidden());
  acia->SetValue(0xF00B, 0x1E);  // the control register alone leaves the parity text
  QApplication::processEvents();
  EXPECT_EQ(formTexts(), "9600 Baud, 8 Bit Wortlänge, Parität konstant 1, 1 Stopbit");
  EXPECT_TRUE(Control<TSwitch>(*w, "RxCSwitch")->isHidden());
  acia->HideSerialWnd();
  struct {
    std::uint8_t con, com;
    const char *baud, *length, *stop, *parity;
    bool dtr, rts;
  } const rows[] = {
      {0x1F, 0x0B, "19200 Baud", "8 Bit Wortlänge", "1 Stopbit", "keine Parität", false, false},
      {0xE0, 0x00, "externer Takt", "5 Bit Wortlänge", "1½ Stopbits", "keine Parität", true, true},
      {0x80, 0x20, "externer Takt", "8 Bit Wortlänge", "1 Stopbit", "ungerade Parität", true, true},
      {0xA0, 0x20, "externer Takt", "7 Bit Wortlänge", "2 Stopbits", "ungerade Parität", true,
       true},
      {0xA0, 0x00, "externer Takt", "7 Bit Wortlänge", "2 Stopbits", "keine Parität", true, true},
      {0x03, 0x60, "109,92 Baud", "8 Bit Wortlänge", "1 Stopbit", "gerade Parität", true, true},
      {0x04, 0x40, "134,58 Baud", "8 Bit Wortlänge", "1 Stopbit", "keine Parität", true, true},
      {0x0E, 0xA4, "9600 Baud", "8 Bit Wortlänge", "1 Stopbit", "Parität Konstant 1", true, false},
      {0x0E, 0xE1, "9600 Baud", "8 Bit Wortlänge", "1 Stopbit", "Parität Konstant 0", false, true},
  };
  for (const auto& r : rows) {
    acia->SetRegCOM(r.com);
    acia->SetRegCON(r.con);
    w->Flush();
    const QString name = QString::asprintf("CON %02X COM %02X", r.con, r.com);
    EXPECT_EQ(Control<QLabel>(*w, "BaudrateLabel")->text(), r.baud) << name.toStdString();
    EXPECT_EQ(Control<QLabel>(*w, "WordLenLabel")->text(), r.length) << name.toStdString();
    EXPECT_EQ(Control<QLabel>(*w, "StopBitLabel")->text(), r.stop) << name.toStdString();
    EXPECT_EQ(Control<QLabel>(*w, "ParityLabel")->text(), r.parity) << name.toStdString();
    EXPECT_EQ(Control<TALed>(*w, "DTRLed")->GetValue(), r.dtr) << name.toStdString();
    EXPECT_EQ(Control<TALed>(*w, "RTSLed")->GetValue(), r.rts) << name.toStdString();
    EXPECT_EQ(Control<QLabel>(*w, "CONHexValueLabel")->text(), QString::asprintf("%02X", r.con));
  }
  EXPECT_EQ(Control<QLabel>(*w, "COMBinValueLabel")->text(), "1  1  1  0  0  0  0  1");
  EXPECT_TRUE(Control<TSwitch>(*w, "RxCSwitch")->isHidden());
  // A reset leaves the texts of the last write, also once shown again.
  acia->Reset();
  acia->ShowSerialWnd(&item);
  QApplication::processEvents();
  EXPECT_EQ(formTexts(), "9600 Baud, 8 Bit Wortlänge, Parität Konstant 0, 1 Stopbit");
}

TEST_F(SerialWindow, PegelTurnsTheGraphsToLineLevels) {
  TFloatingScaledGraph* graphs[] = {Control<TFloatingTxDGraph>(*w, "FloatingTxDGraph"),
                                    Control<TFloatingScaledGraph>(*w, "RTSFloatingScaledGraph"),
                                    Control<TFloatingScaledGraph>(*w, "DTRFloatingScaledGraph")};
  Control<QButtonGroup>(*w, "RadioGroupPegel")->button(1)->click();
  EXPECT_EQ(w->GetLevelMode(), 1);
  for (TFloatingScaledGraph* g : graphs) {
    EXPECT_TRUE(g->GetInverted());
    EXPECT_EQ(g->GetTopText(), "+12 V");
    EXPECT_EQ(g->GetBottomText(), "-12 V");
  }
  Control<QButtonGroup>(*w, "RadioGroupPegel")->button(0)->click();
  EXPECT_EQ(w->GetLevelMode(), 0);
  for (TFloatingScaledGraph* g : graphs) {
    EXPECT_FALSE(g->GetInverted());
    EXPECT_EQ(g->GetTopText(), " +5 V");
    EXPECT_EQ(g->GetBottomText(), "  0 V");
  }
}

TEST_F(SerialWindow, ModemSwitchesAreTheAciasInputs) {
  Control<TSwitch>(*w, "DSRSwitch")->SetChecked(false);
  EXPECT_TRUE(acia->PeekSR() & DSRBit);
  acia->Reset();
  EXPECT_TRUE(Control<TSwitch>(*w, "DSRSwitch")->GetChecked());
  EXPECT_FALSE(acia->PeekSR() & DSRBit);

  // Without CTS the transmit register never empties.
  Control<TSwitch>(*w, "CTSSwitch")->SetChecked(false);
  acia->SetRegCON(0x1F);
  acia->SetRegCOM(0x0B);
  acia->SetValue(0xF008, 0x55);
  for (int i = 0; i < 20; ++i) acia->Run(200);
  EXPECT_FALSE(acia->PeekSR() & TDREBit);
  Control<TSwitch>(*w, "CTSSwitch")->SetChecked(true);
  for (int i = 0; i < 20; ++i) acia->Run(200);
  EXPECT_TRUE(acia->PeekSR() & TDREBit);
}

// The receive clock is counted only when asked: a window that asks on its own schedule shows
// what stepping every cycle shows then, and its other lamps follow their changes.
TEST_F(SerialWindow, LampsShowWhatSteppingEveryCycleShows) {
  TComponent form{nullptr};
  auto* reference = new TR6551Module(&form);
  form.LoadOwnedComponents();
  acia->ShowSerialWnd(nullptr);
  for (TR6551Module* m : {acia, reference}) {
    m->SetRegCON(0x1F);
    m->SetRegCOM(0x0B);
    m->SetValue(0xF008, 0x41);
  }
  std::mt19937 random(5);
  int changes = 0;
  bool last = Control<TALed>(*w, "RxCLed")->GetValue();
  for (int chunk = 0; chunk < 200; ++chunk) {
    const int cycles = 1 + int(random() % 7);
    acia->Run(std::uint8_t(cycles));
    for (int i = 0; i < cycles; ++i) {
      reference->Run(1);
      reference->GetRxCLed();
    }
    w->SyncReceiveClock();
    w->Flush();
    ASSERT_EQ(Control<TALed>(*w, "RxCLed")->GetValue(), reference->GetRxCLed().GetValue()) << chunk;
    ASSERT_EQ(Control<TALed>(*w, "TxDLed")->GetValue(), reference->GetTxDLed().GetValue()) << chunk;
    if (Control<TALed>(*w, "RxCLed")->GetValue() != last) ++changes;
    last = Control<TALed>(*w, "RxCLed")->GetValue();
  }
  EXPECT_GT(changes, 50);
  EXPECT_FALSE(acia->GetTransmitting());
}

TEST_F(SerialWindow, HiddenItNotesOnlyAndClosingHides) {
  acia->SetValue(0xF008, 0x3C);
  EXPECT_FALSE(w->GetRefreshPending());
  EXPECT_EQ(Control<QLabel>(*w, "TDRHexValueLabel")->text(), "00");
  acia->ShowSerialWnd(&item);
  EXPECT_TRUE(item.Checked);
  EXPECT_EQ(Control<QLabel>(*w, "TDRHexValueLabel")->text(), "3C");
  EXPECT_EQ(Control<QLabel>(*w, "TDRBinValueLabel")->text(), "00111100");
  w->close();
  EXPECT_FALSE(w->isVisible());
  EXPECT_FALSE(item.Checked);
  EXPECT_EQ(acia->GetSerialWnd(), w);
}

}  // namespace
