#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Norbex {

class TIdeSettings;
class TTerminalPage;

// "Wytec 68hc11 Tools": starts the board vendor's debugger and programmer scripts after
// writing the hand-off file "re2dar.txt" beside the debugger script.
class TfrmWytec : public QDialog {
  Q_OBJECT
 public:
  TfrmWytec(TIdeSettings& settings, TTerminalPage& terminal, QWidget* parent);

  // The S-record file to show when the dialog opens; empty: the one an earlier hand-off file
  // names.
  void SetS19File(const QString& fileName) { FS19File = fileName; }
  // Each time the dialog becomes active: the file to show.
  void FormActivate();

 protected:
  bool event(QEvent* event) override;

 private:
  void BtnBrowseClick();
  void BtnSelectFileClick();
  void BtnDebugClick();
  void BtnProgrammerClick();

  // The hand-off file's place: beside the debugger script.
  QString HandOffFile() const;
  // Writes the five lines for FS19File when that file exists; false (and the user told why)
  // when it could not be written. Written whole or not at all.
  bool WriteHandOffFile();
  // The S-record file an earlier hand-off file names, when it still exists; else empty.
  QString ReadHandOffFile() const;
  // Checks, hand-off file, port closed, then the script; false when something stopped it.
  bool StartTool(const QString& script, const QString& missingText);
  void ShowError(const QString& text);

  QLabel* Label1;
  QLineEdit* edtDownload;
  QPushButton* BtnBrowse;
  QPushButton* BtnSelectFile;
  QPushButton* BtnDebug;
  QPushButton* BtnProgrammer;
  QPushButton* BtnClose;

  TIdeSettings& FSettings;
  TTerminalPage& FTerminal;
  // The S-record file the dialog works with.
  QString FS19File;
};

}  // namespace Norbex
