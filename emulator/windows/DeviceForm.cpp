#include "DeviceForm.h"

#include <QFile>

#include <QCloseEvent>
#include <QFont>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "ALed.h"
#include "GSwitch.h"
#include "NumberText.h"
#include "SpeedBar.h"
#include "SystemDialogs.h"
#include "WindowPlace.h"

QString Hex2Bin(std::uint8_t value, const QString& separator) {
  QString text;
  for (int bit = 7; bit >= 0; --bit) {
    text += (value >> bit) & 1 ? '1' : '0';
    if (bit) text += separator;
  }
  return text;
}

QString HexByte(std::uint8_t value) { return QString::fromLatin1(Hex2(value)); }

QString HexWord(std::uint16_t value) { return QString::fromLatin1(Hex4(value)); }

TALed* NewLineLed(QWidget* parent, const QColor& on, const QColor& off) {
  auto* led = new TALed(parent);
  led->SetLEDStyle(LEDLarge);
  led->setFixedSize(TALed::StyleSize(LEDLarge));
  led->SetTrueColor(on);
  led->SetFalseColor(off);
  led->SetBlink(false);
  return led;
}

TSwitch* NewLineSwitch(QWidget* parent, QSize size, bool tabStop) {
  auto* s = new TSwitch(parent);
  s->setFixedSize(size);
  s->SetTabStop(tabStop);
  return s;
}

TDeviceForm::TDeviceForm(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::MSWindowsFixedSizeDialogHint) {
  // Closing the main window ends the program, however many device windows are open.
  setAttribute(Qt::WA_QuitOnClose, false);
  KeepPlaceWhenHidden(this);
  FRefresh.setSingleShot(true);
  FRefresh.setInterval(0);
  connect(&FRefresh, &QTimer::timeout, this, [this] { Flush(); });
}

void TDeviceForm::Flush() {
  FRefresh.stop();
  const unsigned parts = FDirty;
  FDirty = 0;
  if (parts) Redraw(parts);
}

void TDeviceForm::ShowForm() {
  const bool wasHidden = !isVisible();
  show();
  if (wasHidden) FormShow();
}

void TDeviceForm::HideForm() {
  if (!isVisible()) return;
  hide();
  FormHide();
}

void TDeviceForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Changes noted while hidden were not drawn.
  FDirty = ~0u;
  Flush();
}

void TDeviceForm::closeEvent(QCloseEvent* event) {
  // Accepted, so that the program can always end; closing only hides a device's window,
  // and FormClose tells the device, which unchecks the menu item.
  event->accept();
  // A running recording is saved and a replay ended first, as the stop button does.
  if (SignaleAbbrechenSpeedButton && SignaleAbbrechenSpeedButton->isEnabled())
    SignaleAbbrechenSpeedButtonClick();
  FormClose();
}

void TDeviceForm::AddSignalButtons(const TSpeedBar& bar, const QString& filter,
                                   const QString& suffix) {
  FSignalFilter = filter;
  FSignalSuffix = suffix;
  const auto add = [&](const char* name, QStyle::StandardPixmap icon, const char* hint) {
    auto* b = new QToolButton(bar.Panel);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(icon));
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setToolTip(QString::fromUtf8(hint));
    b->setEnabled(false);
    bar.Bar->addWidget(b);
    return b;
  };
  SignaleEinlesenSpeedButton = add("SignaleEinlesenSpeedButton", QStyle::SP_DialogOpenButton,
                                   "Signale aus Datei einspielen");
  SignaleAbspeichernSpeedButton = add("SignaleAbspeichernSpeedButton", QStyle::SP_DialogSaveButton,
                                      "Signale in Datei abspeichern");
  SignaleAbbrechenSpeedButton = add("SignaleAbbrechenSpeedButton", QStyle::SP_MediaStop,
                                    "Signalaufzeichnung/-einspielung anhalten");
  bar.Bar->addStretch();
  connect(SignaleEinlesenSpeedButton, &QToolButton::clicked, this,
          [this] { SignaleEinlesenSpeedButtonClick(); });
  connect(SignaleAbspeichernSpeedButton, &QToolButton::clicked, this,
          [this] { SignaleAbspeichernSpeedButtonClick(); });
  connect(SignaleAbbrechenSpeedButton, &QToolButton::clicked, this,
          [this] { SignaleAbbrechenSpeedButtonClick(); });
}

void TDeviceForm::StartSignals(bool record) {
  SystemDialogs::TFileRequest request;
  request.Save = record;
  request.Caption = record ? "Speichern unter" : QString::fromUtf8("Öffnen");
  request.Filter = FSignalFilter;
  request.DefaultSuffix = FSignalSuffix;
  const QString name = SystemDialogs::ChooseFile(this, request);
  if (name.isEmpty()) return;
  const std::string path = QFile::encodeName(name).toStdString();
  if (!(record ? StartSignalRecording(path) : StartSignalReading(path))) return;
  SignaleEinlesenSpeedButton->setEnabled(false);
  SignaleAbspeichernSpeedButton->setEnabled(false);
  SignaleAbbrechenSpeedButton->setEnabled(true);
  StatusBar->showMessage(record ? "Signale werden in Datei abgespeichert..."
                                : "Signale werden aus Datei eingespielt...");
}

void TDeviceForm::ResetSignalButtons() {
  SignaleEinlesenSpeedButton->setEnabled(true);
  SignaleAbspeichernSpeedButton->setEnabled(true);
  SignaleAbbrechenSpeedButton->setEnabled(false);
  StatusBar->clearMessage();
}

QStatusBar* TDeviceForm::NewStatusBar(const char* name) {
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(name);
  StatusBar->setSizeGripEnabled(false);
  StatusBar->setToolTip("Statuszeile");
  return StatusBar;
}

QLabel* TDeviceForm::NewCourierLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font("Courier");
  font.setStyleHint(QFont::TypeWriter);
  label->setFont(font);
  return label;
}
