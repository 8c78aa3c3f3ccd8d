#include "SpeichernUnterFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cctype>

#include "DialogCommon.h"
#include "DialogParts.h"
#include "DialogPlacement.h"
#include "MaskEdit.h"

TSpeichernUnterForm::TSpeichernUnterForm(QWidget* parent) : QDialog(parent) {
  setObjectName("SpeichernUnterForm");
  setWindowTitle("Speicherbereichsauswahl");
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  CentreOnScreen(this);

  auto* text = new QLabel(
      "Bitte geben Sie die Start- und Endadresse des zu speichernden "
      "Arbeitsspeicherbereichs als vierstellige Hex-Zahlen ein:",
      this);
  text->setWordWrap(true);

  StartadresseMaskEdit =
      MakeAddressEdit(this, "StartadresseMaskEdit", "0400",
                      "Adresse (z.B. 0400), ab der der Arbeitsspeicher gesichert werden soll");
  EndadresseMaskEdit = MakeAddressEdit(
      this, "EndadresseMaskEdit", "07FF",
      "letztes zu sicherndes Byte des gewünschten Arbeitsspeicherbereichs (z.B. 07FF)");

  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel("Startadresse", this), 0, 0);
  fields->addWidget(new QLabel("Endadresse (inklusive)", this), 0, 1);
  fields->addWidget(StartadresseMaskEdit, 1, 0);
  fields->addWidget(EndadresseMaskEdit, 1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(fields);
  AddOkCancelButtons(this, layout, OKButton, CancelButton);
  resize(360, sizeHint().height());

  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  StartInFirstField(this, StartadresseMaskEdit);
}

QString TSpeichernUnterForm::GetStartText() const { return StartadresseMaskEdit->text(); }
QString TSpeichernUnterForm::GetEndText() const { return EndadresseMaskEdit->text(); }

std::optional<TAddressRange> ParseAddressRange(const QString& start, const QString& end) {
  auto parse = [](const QString& text) -> std::optional<std::uint16_t> {
    if (text.size() != 4) return std::nullopt;
    for (QChar c : text)
      if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return std::nullopt;
    return std::uint16_t(text.toUInt(nullptr, 16));
  };
  const auto first = parse(start);
  const auto last = parse(end);
  if (!first || !last || *first > *last) return std::nullopt;
  return TAddressRange{*first, *last};
}

QString AddressRangeErrorText(const QString& start, const QString& end) {
  return "Bei den von Ihnen eingegebenen Werten (0x" + start + " und 0x" + end +
         ") handelt es sich nicht um vierstellige "
         "Speicheradressen im hexadezimalen Format oder "
         "Start- und Endadresse sind vertauscht!";
}
