#pragma once
#include <cstdint>
#include <vector>

// The sampled history of one signal that a device window draws as a trace: one sample
// per E cycle, run-length encoded in a ring of RingSize runs, so a device feeds it at the cost
// of a compare and an add whether the window is shown or not. The window reads the runs when
// it paints, on its own schedule.
class TSignalTrace {
 public:
  static constexpr std::uint32_t RingSize = 208896;

  TSignalTrace();

  std::uint16_t GetValue() const { return FValue; }
  // The word that the next samples take; nothing else changes.
  void SetValue(std::uint16_t value) { FValue = value; }

  bool GetEnabled() const { return FEnabled; }
  // A disabled trace takes no samples.
  void SetEnabled(bool enabled) { FEnabled = enabled; }

  // `count` samples of the current value at once.
  void Sample(std::uint32_t count = 1) {
    if (!FEnabled || count == 0) return;
    if (FWords[FCurrent] == FValue || FDurations[FCurrent] == 0) {
      FWords[FCurrent] = FValue;
      FDurations[FCurrent] += count;
    } else {
      NewRun(count);
    }
    FSavedCycles += count;
    FSampleSerial += count;
  }

  // Empties the ring.
  void Clear();

  std::uint32_t GetSavedCycles() const { return FSavedCycles; }
  std::uint32_t GetCurrentIndex() const { return FCurrent; }
  std::uint32_t GetOldestIndex() const { return FOldest; }
  // A slot no run has reached yet reads as an empty run of 0.
  std::uint16_t GetRunValue(std::uint32_t index) const {
    return index < FWords.size() ? FWords[index] : 0;
  }
  std::uint32_t GetRunDuration(std::uint32_t index) const {
    return index < FDurations.size() ? FDurations[index] : 0;
  }
  // True when `index` is the slot just before the oldest run: a walk towards older runs
  // has passed the oldest.
  bool AllValuesDrawn(std::uint32_t index) const {
    return index == (FOldest == 0 ? RingSize - 1 : FOldest - 1);
  }
  // Grows with every sample taken; a window compares it to know whether to repaint.
  std::uint64_t GetSampleSerial() const { return FSampleSerial; }

 private:
  void NewRun(std::uint32_t count);

  // Storage for the runs so far; it grows towards RingSize as runs are added.
  std::vector<std::uint16_t> FWords;
  std::vector<std::uint32_t> FDurations;
  std::uint64_t FSampleSerial = 0;
  std::uint32_t FCurrent = 0;
  std::uint32_t FOldest = 0;
  std::uint32_t FSavedCycles = 0;
  std::uint16_t FValue = 0;
  bool FEnabled = true;
};
