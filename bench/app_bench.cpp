// Emulated E cycles per wall-clock second of the running emulator: the main window with its
// whole machine, driven by the idle handler of the event loop, no other window; counting off
// unless the second argument is "count".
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
  LoadMixedWorkload(*form.AddressDecoder);
  form.MC6809Module->SetRegPC(MixedWorkloadStart);
  const int linesBefore = form.GetMessageMemo().GetLineCount();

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
    std::printf("round %d: %.1f million E cycles/s over %.2f s\n", round, rate / 1e6, elapsed);
  }
  const int messages = form.GetMessageMemo().GetLineCount() - linesBefore;
  std::printf("best: %.1f million E cycles per wall-clock second (target 100); %d status messages\n",
              best / 1e6, messages);
  return messages == 0 ? 0 : 1;
}
