#pragma once
#include <QElapsedTimer>

class QLabel;
class TRunLoop;

// Status panel 1: the run loop's cycle counter while counting is on.
class TCycleCounterPanel {
 public:
  // While the machine runs the shown count follows at most this often; it is exact once stopped.
  static constexpr int RefreshMs = 50;
  // Changes of the count between two looks at the clock for that.
  static constexpr int ChangesPerLook = 64;

  TCycleCounterPanel(QLabel& panel, const TRunLoop& loop);

  bool GetCounting() const { return FCounting; }
  // On shows the count at once; off shows "aus" while the counter goes on counting.
  void SetCounting(bool on);
  void CounterChanged();
  // The machine stopped: the count the panel keeps showing is the exact one.
  void Stopped();

 private:
  void Show();

  QLabel& FPanel;
  const TRunLoop& FLoop;
  bool FCounting = false;
  QElapsedTimer FShown;
  int FChanges = 0;
};
