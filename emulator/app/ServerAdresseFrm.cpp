#include "ServerAdresseFrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogCommon.h"
#include "DialogParts.h"
#include "DialogPlacement.h"

TServerAdresseForm::TServerAdresseForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ServerAdresseForm");
  setWindowTitle("Serveradresse einstellen");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);

  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* text = new QLabel(
      "Bitte geben Sie die Adresse und Portnummer des Servers an, an dem ein Microrechner "
      "angeschlossen ist.",
      panel);
  text->setWordWrap(true);
  auto* example = new QLabel(
      "Als Adresse können Sie den Namen des Rechners (z.B. praktikum-server) oder seine "
      "IP-Adresse (z.B. 192.168.1.20) angeben.",
      panel);
  example->setWordWrap(true);
  ServerNameEdit = new QLineEdit(panel);
  ServerNameEdit->setObjectName("ServerNameEdit");
  PortNumberEdit = new QLineEdit(panel);
  PortNumberEdit->setObjectName("PortNumberEdit");
  auto* nameLabel = new QLabel("&Rechnername (bzw. IP-Adresse):", panel);
  nameLabel->setBuddy(ServerNameEdit);
  auto* portLabel = new QLabel("&Portnummer:", panel);
  portLabel->setBuddy(PortNumberEdit);
  auto* fields = new QVBoxLayout(panel);
  fields->addWidget(text);
  fields->addWidget(example);
  fields->addWidget(nameLabel);
  fields->addWidget(ServerNameEdit);
  fields->addWidget(portLabel);
  fields->addWidget(PortNumberEdit);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  AddOkCancelButtons(this, layout, OKButton, CancelButton);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  resize(380, sizeHint().height());
  StartInFirstField(this, ServerNameEdit);
}

void TServerAdresseForm::SetAddress(const QString& host, std::uint16_t port) {
  PortNumberEdit->setText(QString::number(port));
  ServerNameEdit->setText(host);
}

QString TServerAdresseForm::GetServerName() const { return ServerNameEdit->text(); }
QString TServerAdresseForm::GetPortText() const { return PortNumberEdit->text(); }
