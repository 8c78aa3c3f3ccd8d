// Replace all with "Yes to all" in the IDE's editor, and one Undo of it: 10,000 replacements
// in a 50,000-line source, the way a student runs it from the replace dialog.
//   ide_replace_bench [lines] [occurrences]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "EditorControl.h"
#include "ModalDialogs.h"
#include "dlgConfirmReplace.h"
#include "dmCommands.h"
#include "frmEditor.h"

using namespace Norbex;

namespace {
// The main window as far as the editor needs one: its commands module.
class TBenchWindow : public QWidget, public IMainWindow {
 public:
  explicit TBenchWindow(TCommandsDataModule& module) : FModule(module) {}
  void SetCurrentFile(const QString&) override {}
  TCommandsDataModule* Commands() const override { return &FModule; }

 private:
  TCommandsDataModule& FModule;
};
}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
  const int occurrences = argc > 2 ? std::atoi(argv[2]) : 10000;
  if (lines <= 0 || occurrences <= 0 || occurrences > lines) {
    std::fprintf(stderr, "usage: ide_replace_bench [lines] [occurrences <= lines]\n");
    return 2;
  }

  TCommandsDataModule module(nullptr);
  TBenchWindow window(module);
  window.resize(760, 580);
  auto* host = new QWidget(&window);
  new QVBoxLayout(host);
  (new QVBoxLayout(&window))->addWidget(host);
  const auto editor = EditorSlots().EditorFactory->NewEmbedded(host);
  window.show();
  auto* form = host->findChild<TEditorForm*>();
  auto* control = form->findChild<TEditorControl*>(QStringLiteral("SynEditor"));

  QString text;
  const int every = lines / occurrences;
  for (int line = 0; line < lines; ++line)
    text += line % every == 0 && line / every < occurrences ? "loop\tldaa #1\n" : "\tnop\n";
  control->setText(text);
  control->SetCaretXY({1, 1});

  // The first question is answered "Yes to all".
  int questions = 0;
  ModalDialogs::SetAnswer([&](QDialog&) {
    ++questions;
    return int(TConfirmReplaceDialog::mrYesToAll);
  });
  module.SearchState.SearchText = "ldaa";
  module.SearchState.ReplaceText = "ldab";
  auto* edit = dynamic_cast<IEditCommands*>(editor.get());

  QElapsedTimer clock;
  clock.start();
  form->DoSearch(true, false);
  app.processEvents();
  const double replaceMs = clock.nsecsElapsed() / 1e6;
  const int replaced = int(control->text().count("ldab"));

  clock.restart();
  edit->PerformUndo();
  app.processEvents();
  const double undoMs = clock.nsecsElapsed() / 1e6;
  const bool restored = control->text() == text && !edit->CanUndo();

  std::printf("replace all: %d replacements in %d lines (%d question): %.1f ms\n", replaced, lines,
              questions, replaceMs);
  std::printf("undo:        one step, text %s: %.1f ms\n", restored ? "restored" : "NOT restored",
              undoMs);
  ModalDialogs::SetAnswer({});
  return replaced == occurrences && restored ? 0 : 1;
}
