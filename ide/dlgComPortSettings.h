#pragma once
#include <QDialog>

#include "AfComPort.h"

class QComboBox;

namespace Norbex {

// "COM Port Settings": the line format and flow control of the terminal's port, offering
// only what a Linux serial port can be set to.
class TComPortSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  // `portNumber` names the port in the caption.
  TComPortSettingsDlg(QWidget* owner, const TComPortSettings& settings, int portNumber);

  // The shown settings; anything the lists cannot show stays as given.
  TComPortSettings Settings() const;

 private:
  QComboBox* cboBaudRate;
  QComboBox* cboDataBits;
  QComboBox* cboParity;
  QComboBox* cboStopBits;
  QComboBox* cboFlowControl;

  TComPortSettings FSettings;
};

}  // namespace Norbex
