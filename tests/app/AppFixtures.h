#pragma once
// Fakes and helpers shared by the application tests.
#include <QAction>
#include <QList>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "ControlByName.h"
#include "KeybBtn.h"
#include "KeypadKeys.h"
#include "MemoryModule.h"
#include "ModalDialogs.h"
#include "Registry.h"
#include "SystemDialogs.h"

inline QAction* Item(const QObject& window, const char* name) {
  return Control<QAction>(window, name);
}
inline QToolButton* Button(const QObject& window, const char* name) {
  return Control<QToolButton>(window, name);
}
// The main window's speed buttons, left to right.
inline QList<QToolButton*> SpeedButtons(const QObject& window) {
  return Control<QWidget>(window, "MainSpeedBarPanel")
      ->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
}

inline TKeyboardButton* KeypadButton(const QObject& window, TKeypadKey key) {
  return Control<TKeyboardButton>(window, KeypadKeyDef(key).Name);
}

// A processor stand-in: each Run moves PC on by one and uses a fixed number of cycles.
class TFakeProcessor : public TMemoryModule {
 public:
  explicit TFakeProcessor(TComponent* owner, std::uint8_t cycles = 4)
      : TMemoryModule(owner), Cycles(cycles) {}
  std::uint16_t RegPC = 0x0400;
  std::uint16_t ResetVector = 0xE000;
  std::uint8_t Cycles;
  int Steps = 0;
  std::vector<std::string>* Log = nullptr;
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {
    RegPC = ResetVector;
    if (Log) Log->push_back("cpu");
  }
  std::uint8_t Run(std::uint8_t) override {
    ++Steps;
    ++RegPC;
    return Cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t, std::uint8_t) override {}
};

// A clocked peripheral that records what it was given.
class TFakePeripheral : public TMemoryModule {
 public:
  TFakePeripheral(TComponent* owner, std::string name)
      : TMemoryModule(owner), Name(std::move(name)) {}
  std::string Name;
  std::vector<std::uint8_t> Received;
  std::vector<std::string>* Log = nullptr;
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {
    if (Log) Log->push_back(Name);
  }
  std::uint8_t Run(std::uint8_t cycles) override {
    Received.push_back(cycles);
    return cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t, std::uint8_t) override {}
};

// Settings go to a folder of their own; every system and program dialog is answered.
class TAppTestScope {
 public:
  TAppTestScope() {
    TRegistry::SetRootFolder(Config.path());
    SystemDialogs::SetMessageAnswer([this](const SystemDialogs::TMessage& m) {
      Messages.push_back(m);
      return MessageResult;
    });
    SystemDialogs::SetFileAnswer([this](SystemDialogs::TFileRequest& r) {
      FileRequests.push_back(r);
      return FileAnswer;
    });
    ModalDialogs::SetAnswer([this](QDialog& d) {
      ++ModalCount;
      return ModalAnswer ? ModalAnswer(d) : 0;
    });
  }
  ~TAppTestScope() {
    SystemDialogs::SetMessageAnswer({});
    SystemDialogs::SetFileAnswer({});
    ModalDialogs::SetAnswer({});
    TRegistry::SetRootFolder({});
  }
  QTemporaryDir Config;
  std::vector<SystemDialogs::TMessage> Messages;
  SystemDialogs::TResult MessageResult = SystemDialogs::TResult::Ok;
  std::vector<SystemDialogs::TFileRequest> FileRequests;
  QString FileAnswer;
  ModalDialogs::TAnswer ModalAnswer;
  int ModalCount = 0;
};
