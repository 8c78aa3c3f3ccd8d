#pragma once
#include <array>
#include <cstdint>

#include "IntervalTimer.h"
#include "MemoryArray.h"

// A display digit as the display module sees it; the GUI's figure implements it. It is a
// component so that the module forgets a digit that is destroyed.
class ISevenSegmentFigure : public TComponent {
 public:
  ISevenSegmentFigure() : TComponent(nullptr) {}
  // Low byte: first segment byte, high byte: second. Repaints only on a change.
  virtual void SetValue(std::uint16_t value) = 0;
  virtual std::uint16_t GetValue() const = 0;
};

// The eight-digit display: 16 writable bytes, byte i and byte i + 8 are the two segment bytes of
// digit i. The digits follow the bytes on a wall-clock timer, not on every write.
class TSevenSegmentModule : public TMemoryArrayModule {
 public:
  static constexpr int NumOfFigures = 8;
  static constexpr std::uint16_t DefaultBaseAddress = 0xF020, ByteCount = 2 * NumOfFigures;

  explicit TSevenSegmentModule(TComponent* owner);

  bool GetEnabled() const { return FRefreshTimer.GetEnabled(); }
  void SetEnabled(bool enabled) { FRefreshTimer.SetEnabled(enabled); }
  // Milliseconds.
  std::uint32_t GetRefreshInterval() const { return FRefreshTimer.GetInterval(); }
  void SetRefreshInterval(std::uint32_t interval) { FRefreshTimer.SetInterval(interval); }
  TIntervalTimer& GetRefreshTimer() { return FRefreshTimer; }

  // Digit index 0 .. 7 (FigureS0 .. FigureS7); other indices read none and are ignored.
  ISevenSegmentFigure* GetFigure(int index) const;
  void SetFigure(int index, ISevenSegmentFigure* figure);

  void SetValue(std::uint16_t address, std::uint8_t value) override {
    SetMemory(std::uint16_t(address - FBaseAddress), value);
  }

  // The refresh timer's tick: every digit that is set takes its two bytes.
  void RefreshDisplay();

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  std::array<ISevenSegmentFigure*, NumOfFigures> FFigures{};
  TIntervalTimer FRefreshTimer;
};
