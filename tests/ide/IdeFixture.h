#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <deque>
#include <functional>
#include <memory>

#include "Beep.h"
#include "IniFile.h"
#include "ModalDialogs.h"
#include "SystemDialogs.h"
#include "dmCommands.h"
#include "frmEditor.h"
#include "frmMain.h"
#include "uEditAppIntfs.h"
#include "uTerminalPage.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

// Answers every message box and file dialog from a script and keeps what was asked.
class TDialogScript {
 public:
  TDialogScript() {
    SystemDialogs::SetMessageAnswer([this](const SystemDialogs::TMessage& m) {
      Messages.push_back(m);
      if (TakeFocus)
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      if (!Answers.empty()) {
        const auto answer = Answers.front();
        Answers.pop_front();
        return answer;
      }
      // Unscripted questions get the answer that changes nothing.
      switch (m.Buttons) {
        case SystemDialogs::TButtons::YesNo: return SystemDialogs::TResult::No;
        case SystemDialogs::TButtons::YesNoCancel:
        case SystemDialogs::TButtons::OkCancel: return SystemDialogs::TResult::Cancel;
        case SystemDialogs::TButtons::Ok: break;
      }
      return SystemDialogs::TResult::Ok;
    });
    SystemDialogs::SetFileAnswer([this](SystemDialogs::TFileRequest& r) {
      Files.push_back(r);
      if (Choices.empty()) return QString();
      const QString choice = Choices.front();
      Choices.pop_front();
      return choice;
    });
  }
  ~TDialogScript() {
    SystemDialogs::SetMessageAnswer({});
    SystemDialogs::SetFileAnswer({});
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : Messages) texts << m.Text;
    return texts;
  }

  std::deque<SystemDialogs::TResult> Answers;
  std::deque<QString> Choices;
  // Each message box takes the focus, as a real one does, and it is not back when the box
  // has gone.
  bool TakeFocus = false;
  std::vector<SystemDialogs::TMessage> Messages;
  std::vector<SystemDialogs::TFileRequest> Files;
};

inline void WriteFile(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

inline void ClearActiveSlots() { Norbex::EditorSlots().ClearActive(); }

// A form's part by the name its form description gives it.
template <class T>
T* Part(const QObject& form, const QString& name) {
  T* part = form.findChild<T*>(name);
  EXPECT_NE(part, nullptr) << name.toStdString();
  return part;
}

// Stands in for the main window where an editor needs one: it has the commands module and
// keeps the current file it is given.
class TModuleWindow : public QWidget, public Norbex::IMainWindow {
 public:
  void SetCurrentFile(const QString& fileName) override { CurrentFile = fileName; }
  Norbex::TCommandsDataModule* Commands() const override { return Module; }

  Norbex::TCommandsDataModule* Module = nullptr;
  QString CurrentFile;
};

// A temporary folder with the main window's ini file in it.
class TIdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    QApplication::setApplicationName("Norbex");
    IniPath = Dir.filePath("norbex.ini");
  }
  void TearDown() override {
    Form.reset();
    ClearActiveSlots();
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // An ini file that is past its first run.
  void WriteSettledIni(const QByteArray& more = {}) {
    WriteFile(IniPath, "[Assembler]\nSelectedFamily=68hc11\n" + more);
  }
  Norbex::TMainForm& Start(const QStringList& arguments = {}) {
    Form = std::make_unique<Norbex::TMainForm>(arguments, IniPath);
    return *Form;
  }
  QString Ini(const QString& section, const QString& key) const {
    return TIniFile(IniPath).ReadString(section, key, "<missing>");
  }

  QTemporaryDir Dir;
  QString IniPath;
  TDialogScript Dialogs;
  std::unique_ptr<Norbex::TMainForm> Form;
};

// Answers the program's own modal dialogs from a script of steps and counts them; a dialog
// without a step is cancelled.
class TModalScript {
 public:
  using TStep = std::function<int(QDialog&)>;
  TModalScript() {
    ModalDialogs::SetAnswer([this](QDialog& dialog) {
      ++Shown;
      if (Steps.empty()) return int(QDialog::Rejected);
      const TStep step = Steps.front();
      Steps.pop_front();
      return step(dialog);
    });
  }
  ~TModalScript() { ModalDialogs::SetAnswer({}); }

  std::deque<TStep> Steps;
  int Shown = 0;
};

// Counts the desktop beeps while it lives.
class TBeepCounter {
 public:
  TBeepCounter() : FPrevious(SetBeepHandler([this](unsigned type) { Types.push_back(type); })) {}
  ~TBeepCounter() { SetBeepHandler(FPrevious); }
  std::vector<unsigned> Types;

 private:
  std::function<void(unsigned)> FPrevious;
};

// One editor embedded in a window beside a line edit that can take the focus away.
class TEmbeddedEditorTest : public TIdeTest {
 protected:
  void SetUp() override {
    TIdeTest::SetUp();
    Module = std::make_unique<Norbex::TCommandsDataModule>(nullptr);
    Window.Module = Module.get();
    Window.resize(400, 300);
    auto* layout = new QVBoxLayout(&Window);
    Host = new QWidget;
    (new QVBoxLayout(Host))->setContentsMargins(0, 0, 0, 0);
    Other = new QLineEdit;
    layout->addWidget(Host);
    layout->addWidget(Other);
    Editor = Norbex::EditorSlots().EditorFactory->NewEmbedded(Host);
    Window.show();
    QApplication::setActiveWindow(&Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  }
  void TearDown() override {
    Editor.reset();
    delete Host;  // the editor form goes with it
    Module.reset();
    TIdeTest::TearDown();
  }
  TEditorControl* Control() const { return Host->findChild<TEditorControl*>(); }
  Norbex::TEditorForm* EditorForm() const { return Host->findChild<Norbex::TEditorForm*>(); }
  Norbex::TEditor& Impl() const { return static_cast<Norbex::TEditor&>(*Editor); }
  void FocusEditor() {
    Control()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
  }

  std::unique_ptr<Norbex::TCommandsDataModule> Module;
  TModuleWindow Window;
  QWidget* Host = nullptr;
  QLineEdit* Other = nullptr;
  std::shared_ptr<Norbex::IEditor> Editor;
};
