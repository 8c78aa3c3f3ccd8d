// Emulated E cycles per wall-clock second of the running emulator: the main window with its
// whole machine, driven by the idle handler of the event loop. Four measurements: the mixed
// workload with no other window, then again with a memory window open on its loop counter at
// $1300, which changes on every pass; then a program driving the PIA, timer 1 and the ACIA,
// first with every device window closed, then with all of them open (both ports, the ACIA and
// the three timers). Counting is off unless the second argument is "count".
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AddrDecoder.h"
#include "MC6809Mod.h"
#include "MainFrm.h"
#include "MessageMemoView.h"
#include "MixedWorkload.h"
#include "QtIntervalTimer.h"
#include "Registry.h"
#include "RunLoop.h"

namespace {
// The best of three rounds, in E cycles per second.
double Measure(QApplication& app, zelto::TMainForm& form, int seconds, const char* name) {
  double best = 0;
  for (int round = 1; round <= 3; ++round) {
    const std::uint64_t before = form.GetRunLoop().GetTotalCycles();
    QElapsedTimer clock;
    clock.start();
    form.SetRunning(true);
    QTimer::singleShot(seconds * 1000, &app, [&] { app.quit(); });
    app.exec();
    form.SetRunning(false);
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    const double rate = double(form.GetRunLoop().GetTotalCycles() - before) / elapsed;
    if (rate > best) best = rate;
    std::printf("%s, round %d: %.1f million E cycles/s over %.2f s\n", name, round, rate / 1e6,
                elapsed);
  }
  return best;
}
}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 3;
  const bool counting = argc > 2 && std::string(argv[2]) == "count";
  // The user's settings stay untouched.
  QTemporaryDir config;
  TRegistry::SetRootFolder(config.path());
  InstallQtIntervalTimers();

  zelto::TMainForm form;
  form.show();
  form.SetCycleCounting(counting);
  LoadMixedWorkload(*form.Machine().AddressDecoder);
  LoadDeviceWorkload(*form.Machine().AddressDecoder);
  form.Machine().MC6809Module->SetRegPC(MixedWorkloadStart);
  const int linesBefore = form.GetMessageMemo().GetLineCount();
  const double mixed = Measure(app, form, seconds, "mixed, no window");
  const int messages = form.GetMessageMemo().GetLineCount() - linesBefore;
  // Before the device workload sets timer 1 up anew.
  const bool timerCounted = CheckTimer1Counted(*form.Machine().MC6840Module);

  form.Machine().AddressDecoder->ShowMemWindow("Zähler", 0x1300, 0x137F, true);
  form.Machine().MC6809Module->SetRegPC(MixedWorkloadStart);
  const double counter = Measure(app, form, seconds, "mixed, memory window on its counter");
  form.Machine().AddressDecoder->HideAllMemWnd();

  form.Machine().MC6809Module->SetRegPC(DeviceWorkloadStart);
  const double closed = Measure(app, form, seconds, "devices, windows closed");
  for (const char* item : {"ParallelerPortAMenuItem", "ParallelerPortBMenuItem", "ACIAMenuItem",
                           "Timer1MenuItem", "Timer2MenuItem", "Timer3MenuItem"})
    form.findChild<QAction*>(item)->trigger();
  form.Machine().MC6809Module->SetRegPC(DeviceWorkloadStart);
  const double open = Measure(app, form, seconds, "devices, all device windows open");

  std::printf(
      "best: %.1f million E cycles per wall-clock second (target 100); %d status messages\n",
      mixed / 1e6, messages);
  std::printf("memory window open on a changing counter: %.1f million (%.0f %%)\n", counter / 1e6,
              100 * counter / mixed);
  std::printf(
      "devices: %.1f million with the windows closed, %.1f million with all open (%.0f %%, at "
      "least 50)\n",
      closed / 1e6, open / 1e6, 100 * open / closed);
  return messages == 0 && timerCounted && open >= closed / 2 ? 0 : 1;
}
