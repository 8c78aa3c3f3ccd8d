#include <QApplication>
#include <csignal>
#include <exception>

#include "Beep.h"
#include "MainFrm.h"
#include "MessageBox.h"
#include "QtIntervalTimer.h"
#include "QtTranslation.h"
#include "SystemDialogs.h"

namespace {
void ShowException(const char* what) {
  SystemDialogs::Message(QApplication::activeWindow(),
                         {QApplication::applicationName(), QString::fromUtf8(what),
                          SystemDialogs::TButtons::Ok, SystemDialogs::TIcon::Error});
}

// An exception that escapes an event handler is shown and the program goes on.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ShowException(e.what());
    } catch (...) {
      ShowException("Unbekannter Fehler");
    }
    return false;
  }
};
}  // namespace

int main(int argc, char** argv) {
  // A pipe or socket whose reader has gone answers its write with an error and a message;
  // it must not end the program with its unsaved work.
  std::signal(SIGPIPE, SIG_IGN);
  TApplication app(argc, argv);
  // The application title; window titles stay as the forms set them.
  QApplication::setApplicationName("Zelto");
  // Standard dialogs speak German like the rest of the program; without the file they stay English.
  const std::unique_ptr<QTranslator> qtGerman = LoadQtTranslation("de");
  if (qtGerman) QApplication::installTranslator(qtGerman.get());
  SetBeepHandler([](unsigned) { QApplication::beep(); });
  InstallQtIntervalTimers();
  SetMessageBoxHandler([](const std::string& caption, const std::string& text) {
    SystemDialogs::Message(QApplication::activeWindow(),
                           {QString::fromStdString(caption), QString::fromStdString(text)});
  });
  try {
    zelto::TMainForm mainForm;
    mainForm.CreateDialogs();
    mainForm.show();
    app.exec();
  } catch (const std::exception& e) {
    ShowException(e.what());
  }
  return 0;
}
