#pragma once
#include <QColor>
#include <QWidget>
#include <cstdint>

#include "SevenSegmMod.h"

// One seven-segment digit with decimal point. A segment bit set in both segment bytes is
// fully lit, in one of them dimly lit, in neither off.
class TSevenSegmentFigure : public QWidget, public ISevenSegmentFigure {
  Q_OBJECT

 public:
  explicit TSevenSegmentFigure(QWidget* parent = nullptr);

  std::uint16_t GetValue() const override { return FValue; }
  // Stored and repainted only when it differs and the digit is enabled.
  void SetValue(std::uint16_t value) override;
  QColor GetColorOff() const { return FColorOff; }
  void SetColorOff(const QColor& color) { SetColor(FColorOff, color); }
  QColor GetColorOn() const { return FColorOn; }
  void SetColorOn(const QColor& color) { SetColor(FColorOn, color); }
  QColor GetColorSlightOn() const { return FColorSlightOn; }
  void SetColorSlightOn(const QColor& color) { SetColor(FColorSlightOn, color); }
  // Background.
  QColor GetColor() const { return FColor; }
  void SetColor(const QColor& color) { SetColor(FColor, color); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetColor(QColor& field, const QColor& color);

  QColor FColorOff{0x38, 0, 0};
  QColor FColorOn{0xFF, 0, 0};
  QColor FColorSlightOn{0x96, 0, 0};
  QColor FColor{0, 0, 0};
  std::uint16_t FValue = 0xFFFF;
};
