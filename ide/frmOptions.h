#pragma once
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "SystemDialogs.h"
#include "uAssemblerRun.h"

namespace Norbex {

class TIdeSettings;
class TTerminalPage;

// "Norbex Options": the assembler paths and templates, the terminal's port, the board tools
// and the file association. The port, the two enable boxes, the board tools' port, Reset and
// the association act at once; the rest is written by OK only. Its controls are private and
// named as the form description names them (the family pages' radio buttons as
// "rgSelectedFamily0" and on).
class TOptionsForm : public QDialog {
  Q_OBJECT
 public:
  TOptionsForm(TIdeSettings& settings, TTerminalPage& terminal, QWidget* parent);

  // The extension as last validated, with its leading ".".
  const QString& Extension() const { return FExtension; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The four fields of one processor family's page.
  struct TFamilyPage {
    const TFamilyKeys* Keys;
    QWidget* Page;
    QLineEdit* AssemblerPath;
    QLineEdit* HelpFilePath;
    QLineEdit* BatchFile;
    QLineEdit* CommandLine;
    std::array<QPushButton*, 3> Browse;  // assembler, help file, batch file
  };

  QWidget* CreateTerminalPage();
  QWidget* CreateAssemblerPage();
  QWidget* CreateWytecPage();
  QWidget* CreateAssociationsPage();
  void NameControls();
  void FormCreate();
  void OKBtnClick();
  void BtnCOMClick();
  void cbEnableCOMPortClick();
  void cbWytecEnabledClick();
  void cboWytecCOMPortChange();
  void BtnResetCOMPortClick();
  void BtnMakeAssocClick();
  void BtnRemoveAssocClick();
  void rgSelectedFamilyClick();
  void AfPortComboBox1Change();
  void ShowComPortSelection();
  bool ValidateExtension();
  void Browse(QLineEdit* edit, const QString& filter);
  void ShowMessage(const QString& text, SystemDialogs::TIcon icon);
  // Turns the terminal off: port closed, view and page hidden, and the setting off.
  void DisableTerminal();

  TIdeSettings& FSettings;
  TTerminalPage& FTerminal;
  bool FLoading = false;
  QString FExtension;

  QTabWidget* PageControl1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  QWidget* tsTerminal;
  QComboBox* AfPortComboBox1;
  QLabel* lblComOptions;
  QPushButton* BtnCOM;
  QCheckBox* cbEnableCOMPort;
  QPushButton* BtnResetCOMPort;

  QWidget* tsAssembler;
  QGroupBox* rgSelectedFamily;
  QButtonGroup* rgSelectedFamilyItems;  // one item per family, in the families' order
  QTabWidget* AsmPageControl;
  std::array<TFamilyPage, kFamilyCount> FamilyPages;

  QWidget* tsWytecTools;
  QCheckBox* cbWytecEnabled;
  QComboBox* cboWytecCOMPort;
  QLineEdit* edtWytecDebugger;
  QLineEdit* edtWytecProgrammer;
  QComboBox* cboWytecBoard;
  QComboBox* cboMPUtype;

  QWidget* tsAssociations;
  QLineEdit* edtExtension;
  QPushButton* BtnMakeAssoc;
  QPushButton* BtnRemoveAssoc;
};

}  // namespace Norbex
