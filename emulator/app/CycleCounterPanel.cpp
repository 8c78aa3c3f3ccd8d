#include "CycleCounterPanel.h"

#include <QLabel>

#include "RunLoop.h"

TCycleCounterPanel::TCycleCounterPanel(QLabel& panel, const TRunLoop& loop)
    : FPanel(panel), FLoop(loop) {}

void TCycleCounterPanel::SetCounting(bool on) {
  FCounting = on;
  if (on)
    Show();
  else
    FPanel.setText("Taktzähler: aus");
}

void TCycleCounterPanel::CounterChanged() {
  if (!FCounting) return;
  // A running machine changes the count on every idle call; setting the label that often
  // would cost a quarter of the speed, and nobody reads it faster. Even reading the clock
  // every call would cost a few percent.
  if (FLoop.GetRunning()) {
    if (++FChanges < ChangesPerLook) return;
    FChanges = 0;
    if (FShown.isValid() && FShown.elapsed() < RefreshMs) return;
  }
  Show();
}

void TCycleCounterPanel::Stopped() {
  if (FCounting) Show();
}

void TCycleCounterPanel::Show() {
  FShown.start();
  FPanel.setText("Taktzähler: " + QString::number(FLoop.GetCycleCounter()));
}
