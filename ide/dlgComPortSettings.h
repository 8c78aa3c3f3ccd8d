#pragma once
#include <QComboBox>
#include <QDialog>

#include "frmMain.h"

namespace Norbex {

// The port's one-line summary: "COM1: 9600,N,8,1".
QString ComPortSettingsText(const TComPortConfig& config);

// "COM Port Settings": the line format and flow control of the terminal's port, offering
// only what a Linux serial port can be set to.
class TComPortSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  TComPortSettingsDlg(QWidget* owner, const TComPortConfig& config);

  // The shown settings; the port number and anything the lists cannot show stay as given.
  TComPortConfig Config() const;

  static const QList<int>& BaudRates();

  QComboBox* cboBaudRate;
  QComboBox* cboDataBits;
  QComboBox* cboParity;
  QComboBox* cboStopBits;
  QComboBox* cboFlowControl;

 private:
  TComPortConfig FConfig;
};

}  // namespace Norbex
