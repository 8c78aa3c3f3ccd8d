#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <optional>

class TMaskEdit;
class QPushButton;

// Asks for the memory range to save; kept for the whole run, so the edits keep the last input.
class TSpeichernUnterForm : public QDialog {
  Q_OBJECT
 public:
  explicit TSpeichernUnterForm(QWidget* parent = nullptr);
  // As typed, for ParseAddressRange.
  QString GetStartText() const;
  QString GetEndText() const;

 private:
  TMaskEdit* StartadresseMaskEdit;
  TMaskEdit* EndadresseMaskEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;
};

struct TAddressRange {
  std::uint16_t First;
  std::uint16_t Last;
};
// Both texts four hexadecimal digits and start not above end; nothing otherwise.
std::optional<TAddressRange> ParseAddressRange(const QString& start, const QString& end);
// The message for a range ParseAddressRange refuses.
QString AddressRangeErrorText(const QString& start, const QString& end);
