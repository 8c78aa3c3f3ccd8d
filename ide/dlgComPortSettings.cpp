#include "dlgComPortSettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "uComPortWords.h"
#include "uPartNames.h"

namespace Norbex {

namespace {
using C = TComPortSettings;

// The rates a Linux serial port can be set to.
constexpr int kBaudRates[] = {110,  300,   600,   1200,  2400,   4800,
                              9600, 19200, 38400, 57600, 115200, 230400};

template <class E>
void AddChoices(QComboBox* box, std::initializer_list<std::pair<const char*, E>> choices) {
  for (const auto& [text, value] : choices) box->addItem(QString::fromLatin1(text), int(value));
}

// The words the settings file keeps, but for the values `skip` names.
template <class E, std::size_t N>
void AddWords(QComboBox* box, const TComPortWords<E, N>& words,
              std::initializer_list<E> skip = {}) {
  for (const auto& [text, value] : words.Items)
    if (std::find(skip.begin(), skip.end(), value) == skip.end())
      box->addItem(QString::fromLatin1(text), int(value));
}

// A value the list lacks (a rate Linux cannot set, DTR/DSR handshake) selects nothing, so OK keeps
// it.
void Select(QComboBox* box, int value) { box->setCurrentIndex(box->findData(value)); }

template <class E>
E Chosen(const QComboBox* box, E given) {
  return box->currentIndex() < 0 ? given : E(box->currentData().toInt());
}
}  // namespace

TComPortSettingsDlg::TComPortSettingsDlg(QWidget* owner, const TComPortSettings& settings,
                                         int portNumber)
    : QDialog(owner), FSettings(settings) {
  setWindowTitle(portNumber > 0 ? QStringLiteral("COM%1 Properties").arg(portNumber)
                                : QStringLiteral("COM Port Properties"));
  const TComPortSettings& config = settings;
  cboBaudRate = new QComboBox;
  for (const int rate : kBaudRates) cboBaudRate->addItem(QString::number(rate), rate);
  cboDataBits = new QComboBox;
  for (int bits = 5; bits <= 8; ++bits) cboDataBits->addItem(QString::number(bits), bits);
  cboParity = new QComboBox;
  AddWords(cboParity, kParityWords);
  cboStopBits = new QComboBox;
  AddWords(cboStopBits, kStopBitWords, {C::TStopBits::OneAndHalf});
  cboFlowControl = new QComboBox;
  AddChoices(cboFlowControl, {std::pair{"None", C::TFlowControl::None},
                              {"Xon / Xoff", C::TFlowControl::XOnXOff},
                              {"Hardware (RTS/CTS)", C::TFlowControl::RtsCts}});

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Bits per second:"), cboBaudRate);
  form->addRow(QStringLiteral("&Data bits:"), cboDataBits);
  form->addRow(QStringLiteral("&Parity:"), cboParity);
  form->addRow(QStringLiteral("&Stop bits:"), cboStopBits);
  form->addRow(QStringLiteral("&Flow control:"), cboFlowControl);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  NameParts({{cboBaudRate, "cboBaudRate"},
             {cboDataBits, "cboDataBits"},
             {cboParity, "cboParity"},
             {cboStopBits, "cboStopBits"},
             {cboFlowControl, "cboFlowControl"}});

  Select(cboBaudRate, config.BaudRate);
  Select(cboDataBits, config.DataBits);
  Select(cboParity, int(config.Parity));
  Select(cboStopBits, int(config.StopBits));
  Select(cboFlowControl, int(config.FlowControl));

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TComPortSettings TComPortSettingsDlg::Settings() const {
  TComPortSettings config = FSettings;
  config.BaudRate = Chosen(cboBaudRate, config.BaudRate);
  config.DataBits = Chosen(cboDataBits, config.DataBits);
  config.Parity = Chosen(cboParity, config.Parity);
  config.StopBits = Chosen(cboStopBits, config.StopBits);
  config.FlowControl = Chosen(cboFlowControl, config.FlowControl);
  return config;
}

}  // namespace Norbex
