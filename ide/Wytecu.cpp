#include "Wytecu.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "FileFilter.h"
#include "ProcessRunner.h"
#include "RegularFile.h"
#include "SafeSave.h"
#include "SystemDialogs.h"
#include "uAssemblerRun.h"
#include "uIdeSettings.h"
#include "uMessages.h"
#include "uPartNames.h"
#include "uTerminalPage.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// The vendor tools know the ports by their Windows names.
QString HandOffPort(const QString& comPort) {
  if (comPort == QLatin1String("COM 1")) return QStringLiteral("COM1");
  if (comPort == QLatin1String("COM 2")) return QStringLiteral("COM2");
  return {};
}
}  // namespace

TfrmWytec::TfrmWytec(TIdeSettings& settings, TTerminalPage& terminal, QWidget* parent)
    : QDialog(parent), FSettings(settings), FTerminal(terminal) {
  setWindowTitle(QStringLiteral("Wytec 68hc11 Tools"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  Label1 = new QLabel(QStringLiteral("Current download .s19 file:"));
  edtDownload = new QLineEdit;
  Label1->setBuddy(edtDownload);
  BtnBrowse = new QPushButton(QStringLiteral("..."));
  BtnBrowse->setToolTip(QStringLiteral("Browse"));
  BtnBrowse->setFixedWidth(28);
  BtnBrowse->setAutoDefault(false);
  BtnSelectFile = new QPushButton(QStringLiteral("&Select this file"));
  BtnDebug = new QPushButton(QStringLiteral("&Debugger"));
  BtnProgrammer = new QPushButton(QStringLiteral("&Programmer"));
  BtnClose = new QPushButton(QStringLiteral("&Close"));
  for (QPushButton* button : {BtnSelectFile, BtnProgrammer, BtnClose})
    button->setAutoDefault(false);
  BtnDebug->setDefault(true);

  auto* layout = new QGridLayout(this);
  layout->addWidget(Label1, 0, 0, 1, 2);
  layout->addWidget(edtDownload, 1, 0);
  layout->addWidget(BtnBrowse, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {BtnSelectFile, BtnDebug, BtnProgrammer, BtnClose})
    buttons->addWidget(button);
  layout->addLayout(buttons, 2, 0, 1, 2);
  resize(475, 116);
  NameParts({{Label1, "Label1"},
             {edtDownload, "edtDownload"},
             {BtnBrowse, "BtnBrowse"},
             {BtnSelectFile, "BtnSelectFile"},
             {BtnDebug, "BtnDebug"},
             {BtnProgrammer, "BtnProgrammer"},
             {BtnClose, "BtnClose"}});

  connect(BtnBrowse, &QPushButton::clicked, this, &TfrmWytec::BtnBrowseClick);
  connect(BtnSelectFile, &QPushButton::clicked, this, &TfrmWytec::BtnSelectFileClick);
  connect(BtnDebug, &QPushButton::clicked, this, &TfrmWytec::BtnDebugClick);
  connect(BtnProgrammer, &QPushButton::clicked, this, &TfrmWytec::BtnProgrammerClick);
  connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmWytec::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QDialog::event(event);
}

void TfrmWytec::FormActivate() {
  edtDownload->setText(FS19File.isEmpty() ? ReadHandOffFile() : FS19File);
}

QString TfrmWytec::HandOffFile() const {
  return QFileInfo(FSettings.Wytec().DebuggerPath).absolutePath() + "/re2dar.txt";
}

QString TfrmWytec::ReadHandOffFile() const {
  // Another program writes it: five short lines, and only a regular file is read.
  std::string text;
  if (!ReadRegularFile(QFile::encodeName(HandOffFile()).toStdString(), text, 64 * 1024).IsOk())
    return {};
  const QStringList lines = QString::fromLocal8Bit(text.data(), qsizetype(text.size())).split('\n');
  if (lines.size() < 2) return {};
  QString folder = lines[0];
  QString name = lines[1];
  if (folder.endsWith('\r')) folder.chop(1);
  if (name.endsWith('\r')) name.chop(1);
  if (!folder.endsWith('/')) folder += '/';
  const QString s19 = folder + name + ".s19";
  return IsFile(s19) ? s19 : QString();
}

bool TfrmWytec::WriteHandOffFile() {
  if (!IsFile(FS19File)) return true;
  const TWytecSettings& wytec = FSettings.Wytec();
  const QFileInfo s19(FS19File);
  const QStringList lines = {
      s19.absolutePath().endsWith('/') ? s19.absolutePath() : s19.absolutePath() + '/',
      s19.completeBaseName(), HandOffPort(wytec.ComPort), wytec.MPU, wytec.Board};
  // One line more in a name would shift every line the tools read.
  for (const QString& line : lines)
    if (HasLineBreak(line)) {
      ShowError("A line break can not be passed to the Wytec tools: " + line);
      return false;
    }
  const QByteArray data = (lines.join("\r\n") + "\r\n").toLocal8Bit();
  TFileResult failure;
  if (SaveFileSafely(HandOffFile(), data, &failure)) return true;
  ShowError("Can not write " + HandOffFile() + ": " + EnglishReason(failure));
  return false;
}

void TfrmWytec::ShowError(const QString& text) { Ask(this, text, TIcon::Error, TButtons::Ok); }

void TfrmWytec::BtnBrowseClick() {
  SystemDialogs::TFileRequest request;
  request.Caption = QStringLiteral("Open");
  request.Directory = edtDownload->text();
  request.Filter = QtFilterFromPipes("Motorola S19 File|*.s19|All files|*.*");
  const QString chosen = SystemDialogs::ChooseFile(this, request);
  if (chosen.isEmpty()) return;
  edtDownload->setText(QFileInfo(chosen).absoluteFilePath());
  FS19File = edtDownload->text();
  WriteHandOffFile();
}

void TfrmWytec::BtnSelectFileClick() {
  if (!IsFile(edtDownload->text())) {
    ShowError("Can not find file: " + edtDownload->text());
    return;
  }
  FS19File = edtDownload->text();
  WriteHandOffFile();
}

bool TfrmWytec::StartTool(const QString& script, const QString& missingText) {
  if (!IsFile(script)) {
    Ask(this, missingText + script + "  Please check View..Options", TIcon::Warning, TButtons::Ok);
    return false;
  }
  if (!IsFile(edtDownload->text())) {
    ShowError("Can not find file: " + edtDownload->text());
    return false;
  }
  FS19File = edtDownload->text();
  // A stale hand-off file would have the tool load the wrong program.
  if (!WriteHandOffFile()) return false;
  FTerminal.CloseComPort();
  StartShellScript(QFileInfo(script).absoluteFilePath(), {}, QDir::currentPath());
  return true;
}

void TfrmWytec::BtnDebugClick() {
  StartTool(FSettings.Wytec().DebuggerPath, "Can not find debugger file: ");
}

void TfrmWytec::BtnProgrammerClick() {
  StartTool(FSettings.Wytec().ProgrammerPath, "Can not find programmer file: ");
  reject();
}

}  // namespace Norbex
