// Norbex, the assembler IDE.
#include <QApplication>
#include <csignal>

#include "Beep.h"
#include "ErrorHandler.h"
#include "IniFile.h"
#include "frmAbout.h"
#include "frmHelp6812.h"
#include "frmMain.h"
#include "uEditAppIntfs.h"

int main(int argc, char** argv) {
  // A pipe or socket whose reader has gone answers its write with an error and a message;
  // it must not end the program with its unsaved work.
  std::signal(SIGPIPE, SIG_IGN);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Norbex"));
  QApplication::setWindowIcon(QIcon(Norbex::ProgramIconPixmap(32)));
  SetBeepHandler([](unsigned) { QApplication::beep(); });
  int result = 1;
  try {
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    Norbex::TMainForm mainForm(arguments, ExecutableIniPath("NORBEX_INI"));
    Norbex::THelp6812 help6812;
    mainForm.SetHelp6812(&help6812);
    mainForm.show();
    result = QApplication::exec();
  } catch (const std::exception& error) {
    ShowException(nullptr, error);
  }
  Norbex::EditorSlots().Clear();
  return result;
}
