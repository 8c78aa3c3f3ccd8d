#include "frmOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include "ErrorHandler.h"
#include "FileFilter.h"
#include "ModalDialogs.h"
#include "dlgComPortSettings.h"
#include "uAssemblerRun.h"
#include "uFileAssociation.h"
#include "uIdeSettings.h"
#include "uMessages.h"
#include "uPartNames.h"
#include "uTerminalPage.h"

namespace Norbex {

namespace {
using SystemDialogs::TButtons;
using SystemDialogs::TIcon;
const QString kSelectOne = QStringLiteral("<select one>");

QLabel* Label(const QString& text, bool bold = false) {
  auto* label = new QLabel(text);
  // The texts were broken into lines for a smaller font: they wrap to fit the dialog instead.
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

QPushButton* BrowseButton() {
  auto* button = new QPushButton(QStringLiteral("..."));
  button->setToolTip(QStringLiteral("Browse"));
  button->setFixedWidth(28);
  button->setAutoDefault(false);
  return button;
}

QComboBox* EditableCombo(const QStringList& items) {
  auto* box = new QComboBox;
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

// Selects the item equal to `text` ignoring case; without one the box shows `otherwise`.
void SelectText(QComboBox* box, const QString& text, const QString& otherwise) {
  const int index = box->findText(text, Qt::MatchFixedString);
  box->setCurrentIndex(index);
  if (index < 0) box->setEditText(otherwise);
}

}  // namespace

TOptionsForm::TOptionsForm(TIdeSettings& settings, TTerminalPage& terminal, QWidget* parent)
    : QDialog(parent), FSettings(settings), FTerminal(terminal) {
  setWindowTitle(QStringLiteral("Norbex Options"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  PageControl1 = new QTabWidget;
  PageControl1->addTab(CreateTerminalPage(), QStringLiteral("COM Port"));
  PageControl1->addTab(CreateAssemblerPage(), QStringLiteral("Assembler"));
  PageControl1->addTab(CreateWytecPage(), QStringLiteral("Wytec hc11 tools"));
  PageControl1->addTab(CreateAssociationsPage(), QStringLiteral("Associations"));
  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"));
  CancelBtn->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(PageControl1);
  layout->addLayout(buttons);
  resize(518, 544);
  NameControls();

  FormCreate();

  // Handlers last, so that filling the controls runs none of them.
  connect(OKBtn, &QPushButton::clicked, this, [this] { Guarded(this, [&] { OKBtnClick(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto on = [this](auto* sender, auto signal, void (TOptionsForm::*handler)()) {
    connect(sender, signal, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
  };
  on(AfPortComboBox1, &QComboBox::activated, &TOptionsForm::AfPortComboBox1Change);
  on(BtnCOM, &QPushButton::clicked, &TOptionsForm::BtnCOMClick);
  on(cbEnableCOMPort, &QCheckBox::toggled, &TOptionsForm::cbEnableCOMPortClick);
  on(BtnResetCOMPort, &QPushButton::clicked, &TOptionsForm::BtnResetCOMPortClick);
  on(rgSelectedFamilyItems, &QButtonGroup::idClicked, &TOptionsForm::rgSelectedFamilyClick);
  on(cbWytecEnabled, &QCheckBox::toggled, &TOptionsForm::cbWytecEnabledClick);
  on(cboWytecCOMPort, &QComboBox::currentTextChanged, &TOptionsForm::cboWytecCOMPortChange);
  on(BtnMakeAssoc, &QPushButton::clicked, &TOptionsForm::BtnMakeAssocClick);
  on(BtnRemoveAssoc, &QPushButton::clicked, &TOptionsForm::BtnRemoveAssocClick);
  const QString filters[] = {"All files|*", "All Files|*", "Shell scripts|*.sh|All Files|*"};
  for (const TFamilyPage& page : FamilyPages)
    for (int i = 0; i < 3; ++i) {
      QLineEdit* edit = i == 0 ? page.AssemblerPath : i == 1 ? page.HelpFilePath : page.BatchFile;
      connect(page.Browse[i], &QPushButton::clicked, this,
              [this, edit, filter = filters[i]] { Guarded(this, [&] { Browse(edit, filter); }); });
    }
}

QWidget* TOptionsForm::CreateTerminalPage() {
  tsTerminal = new QWidget;
  auto* group = new QGroupBox(QStringLiteral("COM Port Options"));
  AfPortComboBox1 = new QComboBox;
  for (int n = 1; n <= 9; ++n) AfPortComboBox1->addItem(QStringLiteral("COM %1").arg(n));
  AfPortComboBox1->setCurrentIndex(-1);
  lblComOptions = new QLabel(QStringLiteral("com options"));
  BtnCOM = new QPushButton(QStringLiteral("Set COM Options"));
  BtnCOM->setAutoDefault(false);
  cbEnableCOMPort = new QCheckBox(QStringLiteral("Enable the Terminal Window"));
  auto* grid = new QGridLayout(group);
  auto* select = Label(QStringLiteral("Select COM Port"));
  select->setBuddy(AfPortComboBox1);
  grid->addWidget(select, 0, 0);
  grid->addWidget(AfPortComboBox1, 0, 1);
  grid->addWidget(Label(QStringLiteral("Current COM Options:")), 1, 0);
  grid->addWidget(lblComOptions, 1, 1);
  grid->addWidget(BtnCOM, 2, 1, Qt::AlignLeft);
  int row = 3;
  grid->addWidget(Label("You must select your COM port and check this box if you want "
                        "to use the Terminal window and the Download option:"),
                  row++, 0, 1, 2);
  grid->addWidget(cbEnableCOMPort, row++, 0, 1, 2);
  grid->addWidget(
      Label("Do not enable the Terminal window if you will be using the Wytec hc11 tools, "
            "unless you will be using 2 separate COM ports. If you only have one port, then "
            "you can't use both the Terminal window and Wytec tools on the same port."),
      row++, 0, 1, 2);
  BtnResetCOMPort = new QPushButton(QStringLiteral("Reset COM Port Options"));
  BtnResetCOMPort->setAutoDefault(false);
  auto* layout = new QVBoxLayout(tsTerminal);
  layout->addWidget(group);
  layout->addWidget(BtnResetCOMPort, 0, Qt::AlignLeft);
  layout->addStretch();
  return tsTerminal;
}

QWidget* TOptionsForm::CreateAssemblerPage() {
  tsAssembler = new QWidget;
  rgSelectedFamily = new QGroupBox(QStringLiteral("Currently Selected Chip family"));
  rgSelectedFamilyItems = new QButtonGroup(this);
  auto* columns = new QHBoxLayout(rgSelectedFamily);
  AsmPageControl = new QTabWidget;
  int index = 0;
  for (const TFamilyKeys& keys : AllFamilies()) {
    const QString choice = QString::fromLatin1(keys.Choice);
    const QString program = QString::fromLatin1(keys.AssemblerFile);
    auto* radio = new QRadioButton(choice);
    rgSelectedFamilyItems->addButton(radio, index);
    columns->addWidget(radio);

    TFamilyPage& page = FamilyPages[index];
    page.Keys = &keys;
    page.Page = new QWidget;
    page.Page->setObjectName("ts" + choice);
    auto edit = [&](const QString& name) {
      auto* e = new QLineEdit;
      e->setObjectName("edt" + name);
      return e;
    };
    page.AssemblerPath = edit(keys.AssemblerKey);
    page.HelpFilePath = edit(QString::fromLatin1(keys.HelpKey).replace("HelpPath", "HelpFilePath"));
    page.BatchFile = edit(keys.BatchKey);
    page.CommandLine = edit(keys.TemplateKey);
    auto* grid = new QGridLayout(page.Page);
    const QString labels[] = {
        "Full pathname of " + program + " Assembler",
        "Full pathname of " + program + " helpfile: HTML, TXT or .HLP",
        QStringLiteral("Batch file to run after successful assembly (optional)")};
    QLineEdit* edits[] = {page.AssemblerPath, page.HelpFilePath, page.BatchFile};
    int row = 0;
    for (int i = 0; i < 3; ++i) {
      page.Browse[i] = BrowseButton();
      page.Browse[i]->setObjectName(QStringLiteral("Btn%1Browse%2").arg(choice).arg(i + 1));
      auto* label = Label(labels[i]);
      label->setBuddy(edits[i]);
      grid->addWidget(label, row++, 0, 1, 2);
      grid->addWidget(edits[i], row, 0);
      grid->addWidget(page.Browse[i], row++, 1);
    }
    for (const char* text :
         {"This specifies which commandline switches will be passed to the assembler.",
          "Do not include the name of the assembler here - only the commandline options.",
          "There are 2 special replacable parameters:",
          "@ will be replaced by the name of the source file without an extension",
          "% will be replaced by the name of the source file with the extension"})
      grid->addWidget(Label(text), row++, 0, 1, 2);
    grid->addWidget(page.CommandLine, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    AsmPageControl->addTab(page.Page, choice + " Options");
    ++index;
  }
  auto* layout = new QVBoxLayout(tsAssembler);
  layout->addWidget(rgSelectedFamily);
  layout->addWidget(AsmPageControl);
  return tsAssembler;
}

QWidget* TOptionsForm::CreateWytecPage() {
  tsWytecTools = new QWidget;
  auto* layout = new QVBoxLayout(tsWytecTools);
  for (const char* text :
       {"These configuration settings are for the Wytec 68hc11 custom programs.",
        "You must have the Wytec software loaded on your PC in order to use these options.",
        "You can't share the same COM port with Wytec tools and the Terminal Window.",
        "You have to disable the Wytec tools if you want to use that port with the Terminal "
        "Window."})
    layout->addWidget(Label(text));
  layout->addWidget(
      Label("You should only check the Enabled box if you have a Wytec 68hc11 board "
            "with a Phantom monitor (do not check the box if you have the Buffalo monitor)!",
            true));
  cbWytecEnabled = new QCheckBox(QStringLiteral("Wytec Tools Enabled"));
  cboWytecCOMPort = EditableCombo({"COM 1", "COM 2"});
  cboWytecCOMPort->setEditText(kSelectOne);
  edtWytecDebugger = new QLineEdit;
  edtWytecProgrammer = new QLineEdit;
  cboWytecBoard = EditableCombo({"EVBplus", "EVBplus2", "EVBplus2JR", "WICE emulator"});
  cboMPUtype = EditableCombo({"1 = 68HC11A0,A1,A8", "2 = 68HC11E0,E1,E9,E20"});
  layout->addWidget(cbWytecEnabled);
  auto* grid = new QGridLayout;
  // The short labels stand beside their fields, so that the page fits the dialog.
  const struct {
    const char* Text;
    QWidget* Field;
    bool Beside;
  } rows[] = {
      {"Wytec Tools COM Port", cboWytecCOMPort, true},
      {"Full pathname of Wytec Debugger startup batch (mydebug.sh)", edtWytecDebugger, false},
      {"Full pathname of Wytec 68hc711 Programmer startup batch (myprgm.sh)", edtWytecProgrammer,
       false},
      {"Name of your Wytec board:", cboWytecBoard, true},
      {"Your MPU type:", cboMPUtype, true},
  };
  int row = 0;
  for (const auto& [text, field, beside] : rows) {
    auto* label = Label(text);
    label->setBuddy(field);
    if (beside) {
      label->setWordWrap(false);
      grid->addWidget(label, row, 0);
      grid->addWidget(field, row++, 1);
    } else {
      grid->addWidget(label, row++, 0, 1, 2);
      grid->addWidget(field, row++, 0, 1, 2);
    }
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  for (const char* text :
       {"For information on Wytec Products:", "http://www.evbplus.com", "http://www.wytec.com"})
    layout->addWidget(Label(text));
  layout->addStretch();
  return tsWytecTools;
}

QWidget* TOptionsForm::CreateAssociationsPage() {
  tsAssociations = new QWidget;
  auto* layout = new QVBoxLayout(tsAssociations);
  layout->addWidget(Label(
      "This tab associates a filename extension with Norbex. This lets you double-click on "
      "an assembler file in your file manager, and it will launch Norbex to edit that file."));
  layout->addSpacing(12);
  for (const char* text : {"You can select the extension you want to use for assembler files.",
                           "At any given time, only 1 extension can be associated with Norbex.",
                           "You can change to a different extension anytime you want."})
    layout->addWidget(Label(text));
  layout->addSpacing(12);
  edtExtension = new QLineEdit(QStringLiteral(".asm"));
  auto* label = Label(QStringLiteral("File Extension for your assembler files:"), true);
  label->setWordWrap(false);
  label->setBuddy(edtExtension);
  auto* row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(edtExtension);
  row->addStretch();
  layout->addLayout(row);
  BtnMakeAssoc = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                                 QStringLiteral("Associate Assembler files with Norbex"));
  BtnRemoveAssoc = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon),
                                   QStringLiteral("&Remove Assembler file association"));
  for (QPushButton* button : {BtnMakeAssoc, BtnRemoveAssoc}) {
    button->setAutoDefault(false);
    layout->addWidget(button, 0, Qt::AlignLeft);
  }
  layout->addStretch();
  return tsAssociations;
}

void TOptionsForm::NameControls() {
  NameParts({
      {PageControl1, "PageControl1"},
      {OKBtn, "OKBtn"},
      {CancelBtn, "CancelBtn"},
      {tsTerminal, "tsTerminal"},
      {AfPortComboBox1, "AfPortComboBox1"},
      {lblComOptions, "lblComOptions"},
      {BtnCOM, "BtnCOM"},
      {cbEnableCOMPort, "cbEnableCOMPort"},
      {BtnResetCOMPort, "BtnResetCOMPort"},
      {tsAssembler, "tsAssembler"},
      {rgSelectedFamily, "rgSelectedFamily"},
      {AsmPageControl, "AsmPageControl"},
      {tsWytecTools, "tsWytecTools"},
      {cbWytecEnabled, "cbWytecEnabled"},
      {cboWytecCOMPort, "cboWytecCOMPort"},
      {edtWytecDebugger, "edtWytecDebugger"},
      {edtWytecProgrammer, "edtWytecProgrammer"},
      {cboWytecBoard, "cboWytecBoard"},
      {cboMPUtype, "cboMPUtype"},
      {tsAssociations, "tsAssociations"},
      {edtExtension, "edtExtension"},
      {BtnMakeAssoc, "BtnMakeAssoc"},
      {BtnRemoveAssoc, "BtnRemoveAssoc"},
  });
  for (QAbstractButton* item : rgSelectedFamilyItems->buttons())
    item->setObjectName(QStringLiteral("rgSelectedFamily%1").arg(rgSelectedFamilyItems->id(item)));
}

void TOptionsForm::FormCreate() {
  FLoading = true;
  PageControl1->setCurrentWidget(tsTerminal);
  const int number = FTerminal.ComNumber();
  AfPortComboBox1->setCurrentIndex(number >= 1 && number <= 9 ? number - 1 : -1);
  if (FSettings.TerminalEnabled()) ShowComPortSelection();

  for (const TFamilyPage& page : FamilyPages) {
    const TFamilySettings family = FSettings.FamilyWithUsualPaths(*page.Keys);
    page.AssemblerPath->setText(family.AssemblerPath);
    page.HelpFilePath->setText(family.HelpPath);
    page.CommandLine->setText(family.CommandLine);
    page.BatchFile->setText(family.BatchFile);
  }
  for (int i = 0; i < int(FamilyPages.size()); ++i)
    if (FSettings.SelectedFamily() == QLatin1String(FamilyPages[i].Keys->Family)) {
      rgSelectedFamilyItems->button(i)->setChecked(true);
      rgSelectedFamilyClick();
    }

  const TWytecSettings& wytec = FSettings.Wytec();
  cbEnableCOMPort->setChecked(FSettings.TerminalEnabled());
  cbWytecEnabled->setChecked(wytec.Enabled);
  SelectText(cboWytecCOMPort, wytec.ComPort, kSelectOne);
  edtWytecDebugger->setText(wytec.DebuggerPath);
  if (!QFileInfo(wytec.DebuggerPath).isFile()) cbWytecEnabled->setChecked(false);
  edtWytecProgrammer->setText(wytec.ProgrammerPath);
  SelectText(cboWytecBoard, wytec.Board, QString());
  SelectText(cboMPUtype, wytec.MPU, QString());
  edtExtension->setText(FSettings.Extension());
  FLoading = false;
}

void TOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // At the first start the main window is not shown yet, and Qt would place the dialog over
  // its frame that has no place yet: the screen's corner.
  if ((parentWidget() && parentWidget()->isVisible()) || !screen()) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen()->availableGeometry().center());
  move(frame.topLeft());
}

void TOptionsForm::ShowMessage(const QString& text, TIcon icon) {
  Ask(this, text, icon, TButtons::Ok);
}

void TOptionsForm::ShowComPortSelection() {
  const int number = FTerminal.ComNumber();
  if (number >= 1 && number <= 9) AfPortComboBox1->setCurrentIndex(number - 1);
  lblComOptions->setText(AfPortComboBox1->currentIndex() < 0 ? QStringLiteral("<not set>")
                                                             : FTerminal.ComSettingsText());
}

void TOptionsForm::AfPortComboBox1Change() {
  FTerminal.SetComNumber(AfPortComboBox1->currentIndex() + 1);
  // A port nobody uses is left closed, free for the board tools.
  QString why;
  if (FSettings.TerminalEnabled() && !FTerminal.OpenComPort(&why)) {
    ShowMessage("Can not open COM port\r\n" + why, TIcon::Error);
    cbEnableCOMPort->setChecked(false);
    DisableTerminal();
  }
  ShowComPortSelection();
}

void TOptionsForm::BtnCOMClick() {
  TComPortSettingsDlg dialog(this, FTerminal.ComSettings(), FTerminal.ComNumber());
  if (ModalDialogs::Execute(dialog) == QDialog::Accepted)
    FTerminal.SetComSettings(dialog.Settings());
  lblComOptions->setText(FTerminal.ComSettingsText());
}

void TOptionsForm::DisableTerminal() {
  FTerminal.CloseComPort();
  FTerminal.ShowTerminal(false);
  FSettings.SetTerminalEnabled(false);
}

void TOptionsForm::cbEnableCOMPortClick() {
  if (FLoading) return;
  if (!cbEnableCOMPort->isChecked()) {
    DisableTerminal();
    return;
  }
  const int number = FTerminal.ComNumber();
  if (number == 0) {
    ShowMessage(QStringLiteral("Please select a COM port"), TIcon::Error);
    cbEnableCOMPort->setChecked(false);
    return;
  }
  FSettings.SetComNumber(number);
  FTerminal.ApplyComPortSettings();
  // "Enabled" is stored only for a port that really opened.
  QString why;
  if (!FTerminal.OpenComPort(&why)) {
    ShowMessage("Can not open COM port\r\n" + why, TIcon::Error);
    cbEnableCOMPort->setChecked(false);
    return;
  }
  FSettings.SetTerminalEnabled(true);
  ShowComPortSelection();
  FTerminal.ShowTerminal(true);
  if (cbWytecEnabled->isChecked() && FSettings.WytecPortConflict()) {
    ShowMessage(QStringLiteral("Disabling Wytec tools to allow Terminal Window to use COM port"),
                TIcon::Warning);
    // Its handler turns the board tools off.
    cbWytecEnabled->setChecked(false);
  }
}

void TOptionsForm::cbWytecEnabledClick() {
  if (FLoading) return;
  const bool enabled = cbWytecEnabled->isChecked();
  if (enabled && FSettings.TerminalEnabled() && FSettings.WytecPortConflict()) {
    ShowMessage(QStringLiteral("Disabling terminal window to allow Wytec tools to work"),
                TIcon::Warning);
    cbEnableCOMPort->setChecked(false);
    DisableTerminal();
  }
  FSettings.SetWytecEnabled(enabled);
}

void TOptionsForm::cboWytecCOMPortChange() {
  const QString port = cboWytecCOMPort->currentText();
  if (HasLineBreak(port)) return;
  FSettings.SetWytecComPort(port);
  cbWytecEnabledClick();
}

void TOptionsForm::BtnResetCOMPortClick() {
  FSettings.ResetComPort();
  FTerminal.ApplyComPortSettings();
  ShowComPortSelection();
  {
    const QSignalBlocker quiet(cbWytecEnabled);
    cbWytecEnabled->setChecked(false);
  }
  cbWytecEnabledClick();
}

void TOptionsForm::rgSelectedFamilyClick() {
  const int index = rgSelectedFamilyItems->checkedId();
  if (index >= 0) AsmPageControl->setCurrentIndex(index);
}

void TOptionsForm::Browse(QLineEdit* edit, const QString& filter) {
  SystemDialogs::TFileRequest request;
  request.Caption = QStringLiteral("Open");
  request.Directory = QDir::currentPath();
  request.Filter = QtFilterFromPipes(filter);
  const QString chosen = SystemDialogs::ChooseFile(this, request);
  if (!chosen.isEmpty()) edit->setText(QFileInfo(chosen).absoluteFilePath());
}

void TOptionsForm::OKBtnClick() {
  // A line break would split the ini file's line: nothing is written then.
  std::vector<QString> texts = {cboWytecCOMPort->currentText(), edtWytecDebugger->text(),
                                edtWytecProgrammer->text(),     cboWytecBoard->currentText(),
                                cboMPUtype->currentText(),      edtExtension->text()};
  for (const TFamilyPage& page : FamilyPages)
    for (const QLineEdit* edit :
         {page.AssemblerPath, page.HelpFilePath, page.CommandLine, page.BatchFile})
      texts.push_back(edit->text());
  for (const QString& text : texts)
    if (HasLineBreak(text)) {
      ShowMessage("A setting can not hold a line break: " + text, TIcon::Error);
      return;
    }

  FSettings.WriteTogether([&] {
    for (const TFamilyPage& page : FamilyPages)
      FSettings.SetFamily(*page.Keys, {page.AssemblerPath->text(), page.HelpFilePath->text(),
                                       page.CommandLine->text(), page.BatchFile->text()});
    if (FSettings.TerminalEnabled())
      FSettings.SaveComPort(FTerminal.ComNumber(), FTerminal.ComSettings());
    if (const int index = rgSelectedFamilyItems->checkedId(); index >= 0)
      FSettings.SetSelectedFamily(QString::fromLatin1(FamilyPages[index].Keys->Family));
    TWytecSettings wytec;
    wytec.Enabled = cbWytecEnabled->isChecked();
    wytec.ComPort = cboWytecCOMPort->currentText();
    wytec.DebuggerPath = edtWytecDebugger->text();
    wytec.ProgrammerPath = edtWytecProgrammer->text();
    wytec.Board = cboWytecBoard->currentText();
    wytec.MPU = cboMPUtype->currentText();
    FSettings.SetWytec(wytec);
    FSettings.SetExtension(edtExtension->text());
  });
  // A port that went away (a hang-up, the board tools) opens again, as choosing it would.
  if (FSettings.TerminalEnabled() && !FTerminal.ComPortIsOpen()) {
    QString why;
    if (FTerminal.OpenComPort(&why))
      FTerminal.ShowTerminal(true);
    else
      ShowMessage("Can not open COM port\r\n" + why, TIcon::Error);
  }
  accept();
}

bool TOptionsForm::ValidateExtension() {
  FExtension = edtExtension->text();
  QString extension;
  const FileAssociation::TExtensionError error =
      FileAssociation::CheckExtension(FExtension, extension);
  if (error != FileAssociation::TExtensionError::None) {
    ShowMessage(FileAssociation::ExtensionErrorText(error), TIcon::Error);
    return false;
  }
  FExtension = extension;
  FSettings.SetExtension(edtExtension->text());
  return true;
}

void TOptionsForm::BtnMakeAssocClick() {
  if (!ValidateExtension()) return;
  QString error;
  if (!FileAssociation::Make(edtExtension->text(), QCoreApplication::applicationFilePath(),
                             error)) {
    ShowMessage(error, TIcon::Error);
    return;
  }
  ShowMessage(QStringLiteral("Done"), TIcon::Information);
}

void TOptionsForm::BtnRemoveAssocClick() {
  if (!ValidateExtension()) return;
  QString error;
  if (!FileAssociation::Remove(edtExtension->text(), error)) {
    ShowMessage(error, TIcon::Error);
    return;
  }
  ShowMessage(QStringLiteral("Done"), TIcon::Information);
}

}  // namespace Norbex
