#include "uTerminalPage.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QVBoxLayout>
#include <stdexcept>

#include "AfComPort.h"
#include "AfDataDispatcher.h"
#include "AfDataTerminal.h"
#include "EditorControl.h"
#include "ErrorHandler.h"
#include "FileFilter.h"
#include "FileName.h"
#include "RegularFile.h"
#include "SystemDialogs.h"
#include "Windows1252.h"
#include "uIdeSettings.h"
#include "uPartNames.h"

namespace Norbex {

namespace {
// Far more than the S-records of a 64 KB address space.
constexpr std::size_t kMaxSRecordFileSize = std::size_t(16) << 20;

// The whole file, read at once and without blocking: a FIFO or a device in its place is
// refused instead of freezing the window, and a later assembly may rewrite the file while
// it is still being sent.
QByteArray ReadSRecordFile(const QString& fileName) {
  std::string data;
  const TFileResult read =
      ReadRegularFile(QFile::encodeName(fileName).toStdString(), data, kMaxSRecordFileSize);
  if (read.IsOk()) return QByteArray::fromStdString(data);
  const QString reason =
      read.IsMissing() ? QStringLiteral("The file does not exist.")
      : read.Kind == TFileResult::TKind::TooLarge
          ? QStringLiteral("It is larger than %1 MB.").arg(kMaxSRecordFileSize >> 20)
          : QStringLiteral("It is not a regular file, or it cannot be read.");
  throw std::runtime_error(
      QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, reason).toStdString());
}

}  // namespace

TTerminalPage::TTerminalPage(QWidget& window, QTabWidget& pages, TIdeSettings& settings)
    : QObject(&window), FWindow(window), FSettings(settings), FPages(pages) {
  tsTerminal = new QWidget;
  AfComPort1 = new TAfComPort(this);
  AfComPort1->SetBaudRate(9600);
  AfDataDispatcher1 = new TAfDataDispatcher(this);
  AfDataDispatcher1->SetDataProvider(AfComPort1);
  AfDataTerminal1 = new TAfDataTerminal;
  AfDataTerminal1->SetDispatcher(AfDataDispatcher1);
  AfDataTerminal1->SetCaretBlinkTime(530);
  (new QVBoxLayout(tsTerminal))->addWidget(AfDataTerminal1);
  tsTerminal->layout()->setContentsMargins(0, 0, 0, 0);
  pages.addTab(tsTerminal, QStringLiteral("Terminal"));

  TerminalPopup = new QMenu(&window);
  TerminalClearPopItem = TerminalPopup->addAction(QStringLiteral("Clear"));
  TerminalCopyPopItem = TerminalPopup->addAction(QStringLiteral("Copy All"));
  TerminalPastePopItem = TerminalPopup->addAction(QStringLiteral("Paste"));
  TerminalLogOnPopItem = TerminalPopup->addAction(QStringLiteral("Log to File"));
  TerminalLogOffPopItem = TerminalPopup->addAction(QStringLiteral("Stop Logging"));
  NameParts({
      {tsTerminal, "tsTerminal"},
      {AfComPort1, "AfComPort1"},
      {AfDataDispatcher1, "AfDataDispatcher1"},
      {AfDataTerminal1, "AfDataTerminal1"},
      {TerminalPopup, "TerminalPopup"},
      {TerminalClearPopItem, "TerminalClearPopItem"},
      {TerminalCopyPopItem, "TerminalCopyPopItem"},
      {TerminalPastePopItem, "TerminalPastePopItem"},
      {TerminalLogOnPopItem, "TerminalLogOnPopItem"},
      {TerminalLogOffPopItem, "TerminalLogOffPopItem"},
  });

  auto on = [this](QAction* item, void (TTerminalPage::*handler)()) {
    connect(item, &QAction::triggered, this,
            [this, handler] { Guarded(&FWindow, [&] { (this->*handler)(); }); });
  };
  on(TerminalClearPopItem, &TTerminalPage::TerminalClearPopItemClick);
  on(TerminalCopyPopItem, &TTerminalPage::TerminalCopyPopItemClick);
  on(TerminalPastePopItem, &TTerminalPage::TerminalPastePopItemClick);
  on(TerminalLogOnPopItem, &TTerminalPage::TerminalLogOnPopItemClick);
  on(TerminalLogOffPopItem, &TTerminalPage::TerminalLogOffPopItemClick);
  connect(TerminalPopup, &QMenu::aboutToShow, this, &TTerminalPage::TerminalPopupPopup);
  AfDataTerminal1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(AfDataTerminal1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TerminalPopup->popup(AfDataTerminal1->mapToGlobal(at)); });
  connect(AfDataDispatcher1, &TAfDataDispatcher::WriteStreamDone, this,
          &TTerminalPage::AfDataDispatcher1WriteStreamDone);
  // A line that breaks while in use is the port's error, shown as the pack shows its errors.
  connect(AfComPort1, &TAfComPort::LineFailed, this, [this](const QString& message) {
    ShowException(&FWindow, EComPortError(message.toStdString()));
  });
}

int TTerminalPage::ComNumber() const { return AfComPort1->GetComNumber(); }

void TTerminalPage::SetComNumber(int number) { AfComPort1->SetComNumber(number); }

void TTerminalPage::SetPortMap(const TSerialPortMap& map) { AfComPort1->SetPortMap(&map); }

const TComPortSettings& TTerminalPage::ComSettings() const { return AfComPort1->GetSettings(); }

void TTerminalPage::SetComSettings(const TComPortSettings& settings) {
  AfComPort1->SetSettings(settings);
}

void TTerminalPage::ApplyComPortSettings() {
  SetComNumber(FSettings.ComNumber());
  TComPortSettings port = ComSettings();
  FSettings.ReadComPortSettings(port);
  // All at once: a setting the line cannot take is refused, naming it, and changes nothing.
  SetComSettings(port);
}

QString TTerminalPage::ComSettingsText() const { return AfComPort1->GetSettingsStr(); }

bool TTerminalPage::OpenComPort(QString* why) {
  try {
    AfComPort1->Open();
    return true;
  } catch (const EComPortError& error) {
    if (why) *why = QString::fromUtf8(error.what());
    return false;
  }
}

void TTerminalPage::CloseComPort() { AfComPort1->Close(); }

bool TTerminalPage::ComPortIsOpen() const { return AfComPort1->IsOpen(); }

void TTerminalPage::ShowTerminal(bool on) {
  AfDataTerminal1->setEnabled(on);
  FPages.setTabVisible(FPages.indexOf(tsTerminal), on);
  if (on) AfDataDispatcher1->SignalClear();
}

bool TTerminalPage::Start(QString* why) {
  AfDataTerminal1->setEnabled(true);
  FPages.setTabVisible(FPages.indexOf(tsTerminal), true);
  if (!OpenComPort(why)) return false;
  AfDataDispatcher1->SignalClear();
  return true;
}

void TTerminalPage::AfDataDispatcher1WriteStreamDone() { FDownloading = false; }

void TTerminalPage::Download(const QString& currentFile) {
  FPages.setCurrentWidget(tsTerminal);
  struct TFocusTerminal {
    TAfDataTerminal* Terminal;
    ~TFocusTerminal() { Terminal->setFocus(Qt::OtherFocusReason); }
  } focus{AfDataTerminal1};

  SystemDialogs::TFileRequest OpenDialog1;
  OpenDialog1.Caption = QStringLiteral("Open");
  OpenDialog1.Directory = QString::fromStdString(ChangeFileExt(currentFile.toStdString(), ".s19"));
  OpenDialog1.Filter = QtFilterFromPipes("Motorola S19 File|*.s19|All Files|*.*");
  const QString chosen = SystemDialogs::ChooseFile(&FWindow, OpenDialog1);
  if (chosen.isEmpty()) return;
  auto file = std::make_unique<QBuffer>();
  file->setData(ReadSRecordFile(chosen));
  file->open(QIODevice::ReadOnly);
  FDownloading = true;
  try {
    AfDataDispatcher1->WriteStream(file.release(), true);
  } catch (...) {
    // Refused: the running transfer, if any, still ends the downloading state.
    if (!AfDataDispatcher1->IsWritingStream()) FDownloading = false;
    throw;
  }
}

void TTerminalPage::TerminalClearPopItemClick() { AfDataTerminal1->Clear(); }

void TTerminalPage::TerminalCopyPopItemClick() {
  const TAfDataTerminal* terminal = AfDataTerminal1;
  QString text;
  // Every line the terminal holds, the oldest too.
  for (int i = 0; i < terminal->LineCount(); ++i) text += terminal->GetLine(i) + "\r\n";
  QApplication::clipboard()->setText(text);
}

void TTerminalPage::TerminalPastePopItemClick() {
  // The terminal's characters are bytes of the Windows code page; line ends go as they are.
  QByteArray bytes;
  char32_t missing = 0;
  if (!Windows1252::FromUtf8(QApplication::clipboard()->text().toUtf8(), bytes, missing)) {
    // Half a text typed into the board is worse than none.
    SystemDialogs::TMessage message;
    message.Caption = QCoreApplication::applicationName();
    message.Text = QStringLiteral(
                       "The character \"%1\" (%2) cannot be sent: it does not exist in the "
                       "terminal's Windows-1252 code page.\r\n\r\nNothing was sent.")
                       .arg(QString::fromUcs4(&missing, 1), CharacterCode(missing));
    message.Icon = SystemDialogs::TIcon::Error;
    SystemDialogs::Message(&FWindow, message);
    return;
  }
  auto stream = std::make_unique<QBuffer>();
  stream->setData(bytes);
  stream->open(QIODevice::ReadOnly);
  stream->seek(0);
  AfDataDispatcher1->WriteStream(stream.release(), true);
}

void TTerminalPage::TerminalLogOnPopItemClick() {
  SystemDialogs::TFileRequest TerminalLogOpenDialog;
  TerminalLogOpenDialog.Save = true;
  TerminalLogOpenDialog.Caption = QStringLiteral("Log to File");
  TerminalLogOpenDialog.Directory = FSettings.LogFolder();
  TerminalLogOpenDialog.Filter = QtFilterFromPipes("Log File|*.log|All Files|*.*");
  TerminalLogOpenDialog.DefaultSuffix = QStringLiteral("log");
  // The log is appended to: an existing file is not replaced, so there is nothing to confirm.
  TerminalLogOpenDialog.ConfirmOverwrite = false;
  const QString chosen = SystemDialogs::ChooseFile(&FWindow, TerminalLogOpenDialog);
  if (chosen.isEmpty()) return;
  FSettings.SetLogFolder(QFileInfo(chosen).absolutePath());
  TAfDataTerminal* terminal = AfDataTerminal1;
  terminal->SetLogFileName(chosen);
  terminal->SetLogFlushTime(3000);
  terminal->SetLogging(TAfDataTerminal::TLogging::Append);
}

void TTerminalPage::TerminalLogOffPopItemClick() {
  AfDataTerminal1->SetLogging(TAfDataTerminal::TLogging::None);
}

void TTerminalPage::TerminalPopupPopup() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  TerminalPastePopItem->setEnabled(data && data->hasText() && !data->text().isEmpty());
  const bool logging = AfDataTerminal1->GetLogging() != TAfDataTerminal::TLogging::None;
  TerminalLogOnPopItem->setEnabled(!logging);
  TerminalLogOffPopItem->setEnabled(logging);
}

}  // namespace Norbex
