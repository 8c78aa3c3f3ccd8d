#include "ErrorHandler.h"

#include <QCoreApplication>

#include "SystemDialogs.h"

void ShowException(QWidget* parent, const std::exception& error) {
  SystemDialogs::TMessage message;
  message.Caption = QCoreApplication::applicationName();
  message.Text = QString::fromUtf8(error.what());
  message.Icon = SystemDialogs::TIcon::Error;
  SystemDialogs::Message(parent, message);
}
