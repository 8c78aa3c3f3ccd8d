/*
 * Tests the keypad and seven-segment display modules through a shared address decoder, with the
 * memory window, message memo and beep count from the fixture. Key presses and releases set and
 * clear bits in the keypad's row bytes at 0xF010 to 0xF017. In paced mode, each queued key state
 * stays visible for a fixed number of counted reads. Display bytes at 0xF020 to 0xF02F reach the
 * digit figures only when the refresh timer fires. A test replaces the interval timer factory so
 * it can observe what the display asks of its timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "AddrDecoder.h"
#include "IntervalTimer.h"
#include "KeybMod.h"
#include "MachineFakes.h"
#include "SevenSegmMod.h"

namespace {

using TValues = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

struct KeypadDisplay : ::testing::Test, TBusBoard {
  // Both modules are owned by the fixture's form, so the test never deletes them. SetUp attaches
  // both to the decoder before LoadOwnedComponents runs.
  TSevenSegmentModule* display = new TSevenSegmentModule(&form);
  TKeyboardModule* keypad = new TKeyboardModule(&form);

  void SetUp() override {
    display->SetAddressDecoder(decoder);
    keypad->SetAddressDecoder(decoder);
    form.LoadOwnedComponents();
  }
};

TEST_F(KeypadDisplay, KeysSetAndClearTheirLine) {
  // With no key down, every row reads 0xF0: the high nibble is set and no line bit is set.
  for (unsigned a = 0xF010; a <= 0xF017; ++a)
    EXPECT_EQ(decoder->GetValue(std::uint16_t(a), false), 0xF0);

  keypad->KeyPressed(kbp2, kbvX2);
  // kbvX2 sets bit 1 of row 2, giving 0xF2; adding kbvX8 gives 0xFA, and releasing kbvX2 leaves
  // 0xF8.
  EXPECT_EQ(decoder->GetValue(0xF012, false), 0xF2);
  keypad->KeyPressed(kbp2, kbvX8);
  EXPECT_EQ(decoder->GetValue(0xF012, false), 0xFA);
  keypad->KeyReleased(kbp2, kbvX2);
  EXPECT_EQ(decoder->GetValue(0xF012, false), 0xF8);
  // The window hears each changed byte exactly once, in order.
  EXPECT_EQ(window->Values, (TValues{{0xF012, 0xF2}, {0xF012, 0xFA}, {0xF012, 0xF8}}));

  // Releasing a key that is up changes no byte.
  window->Values.clear();
  keypad->KeyReleased(kbp6, kbvX1);
  EXPECT_TRUE(window->Values.empty());

  keypad->KeyPressed(kbp6, kbvX4);
  keypad->Reset();  // keys stay down across a reset
  EXPECT_EQ(keypad->GetMemory(6), 0xF4);
  EXPECT_EQ(decoder->GetValue(0xF017, false), 0xF0);
  // Index 8 lies past the eight row bytes and reads 0.
  EXPECT_EQ(keypad->GetMemory(8), 0);
}

TEST_F(KeypadDisplay, PacedKeyChangesEachStandForSomeReads) {
  keypad->SetPacedByReads(true);
  const auto readRow = [&](std::uint16_t address, unsigned times) {
    std::vector<unsigned> seen;
    for (unsigned i = 0; i < times; ++i) seen.push_back(decoder->GetValue(address, false));
    return seen;
  };
  // Peeks do not count toward the n reads a queued state must stand.
  const unsigned n = TKeyboardModule::ReadsPerKeyState;
  // Two quick taps handed over before the machine ran: each state stands for n reads.
  keypad->KeyPressed(kbp3, kbvX4);
  keypad->KeyReleased(kbp3, kbvX4);
  keypad->KeyPressed(kbp3, kbvX1);
  keypad->KeyReleased(kbp3, kbvX1);
  EXPECT_EQ(decoder->GetValue(0xF013, true), 0xF4);  // peeks do not count
  std::vector<unsigned> expected;
  // Both taps are replayed from the queue: press, release, press, release, each held for n reads.
  for (unsigned value : {0xF4u, 0xF0u, 0xF1u, 0xF0u}) expected.insert(expected.end(), n, value);
  EXPECT_EQ(readRow(0xF013, 4 * n), expected);

  // A change once the last has stood for its reads takes effect at once.
  keypad->KeyPressed(kbp4, kbvX2);
  EXPECT_EQ(keypad->GetMemory(4), 0xF2);

  // Stopping the machine applies what is queued, in order.
  keypad->KeyReleased(kbp4, kbvX2);
  keypad->KeyPressed(kbp5, kbvX8);
  // The release is queued because the press has not yet stood for its n reads. Turning pacing off
  // then applies every queued change in order.
  EXPECT_EQ(keypad->GetMemory(4), 0xF2);
  keypad->SetPacedByReads(false);
  EXPECT_EQ(keypad->GetMemory(4), 0xF0);
  EXPECT_EQ(keypad->GetMemory(5), 0xF8);
  keypad->KeyReleased(kbp5, kbvX8);
  EXPECT_EQ(keypad->GetMemory(5), 0xF0);
}

TEST_F(KeypadDisplay, PacingWithoutReadsKeepsABoundedQueue) {
  keypad->SetPacedByReads(true);
  // Nothing reads the keypad: old changes are applied rather than queued without end.
  for (int tap = 0; tap < 1000; ++tap) {
    keypad->KeyPressed(kbp2, kbvX2);
    keypad->KeyReleased(kbp2, kbvX2);
  }
  keypad->SetPacedByReads(false);
  // After 1000 queued taps, turning pacing off leaves the row released.
  EXPECT_EQ(keypad->GetMemory(2), 0xF0);
}

TEST_F(KeypadDisplay, KeypadRefusesWritesWithItsMessage) {
  keypad->KeyPressed(kbp2, kbvX2);
  window->Values.clear();
  // The write is refused: the byte keeps 0xF2, the window is told that kept value again, and one
  // memo line and one beep follow.
  decoder->SetValue(0xF012, 0x00);
  EXPECT_EQ(decoder->GetValue(0xF012, false), 0xF2);
  EXPECT_EQ(window->Values, (TValues{{0xF012, 0xF2}}));
  ASSERT_EQ(memo->Lines.size(), 1u);
  EXPECT_EQ(memo->Lines[0],
            "Fehlerhafter Schreibversuch auf Tastatur-Speicherelement $F012: Element kann nur "
            "gelesen werden;");
  EXPECT_EQ(beeps.Count, 1);

  TKeyboardModule loose(nullptr);  // without a decoder a write is simply lost
  loose.SetValue(0xF010, 0x12);
  EXPECT_EQ(loose.GetMemory(0), 0xF0);
}

class TFakeFigure : public ISevenSegmentFigure {
 public:
  std::vector<std::uint16_t> Values;
  void SetValue(std::uint16_t value) override { Values.push_back(value); }
  // Returns 0xFFFF until the display has sent a value, so an unset figure can be told apart from a
  // blank digit.
  std::uint16_t GetValue() const override { return Values.empty() ? 0xFFFF : Values.back(); }
};

TEST_F(KeypadDisplay, DigitsFollowTheBytesOnlyWhenTheTimerTicks) {
  TFakeFigure s0, s7;
  display->SetFigure(0, &s0);
  display->SetFigure(7, &s7);
  display->SetFigure(8, &s0);  // no such digit
  EXPECT_EQ(display->GetFigure(8), nullptr);

  decoder->SetValue(0xF020, 0x06);
  decoder->SetValue(0xF028, 0x86);
  decoder->SetValue(0xF02F, 0x40);
  EXPECT_EQ(window->Values, (TValues{{0xF020, 0x06}, {0xF028, 0x86}, {0xF02F, 0x40}}));
  EXPECT_EQ(decoder->GetValue(0xF028, false), 0x86);
  EXPECT_TRUE(s0.Values.empty());

  display->GetRefreshTimer().Fire();
  // Digit 0 combines byte 0xF028 as the high byte with byte 0xF020 as the low byte: 0x86 and 0x06
  // give 0x8606. Digit 7 takes 0xF02F and 0xF027, giving 0x40 and 0x00, so 0x4000.
  EXPECT_EQ(s0.Values, std::vector<std::uint16_t>{0x8606});
  EXPECT_EQ(s7.Values, std::vector<std::uint16_t>{0x4000});

  display->SetEnabled(false);
  display->GetRefreshTimer().Fire();
  // While the display is disabled, a timer tick sends nothing to the figures.
  EXPECT_EQ(s0.Values.size(), 1u);
  display->Reset();  // the display keeps its bytes
  EXPECT_EQ(display->GetMemory(8), 0x86);
}

TEST_F(KeypadDisplay, DisplayForgetsADigitThatIsDestroyed) {
  auto figure = std::make_unique<TFakeFigure>();
  display->SetFigure(3, figure.get());
  figure.reset();
  EXPECT_EQ(display->GetFigure(3), nullptr);
  display->RefreshDisplay();  // must not touch the freed digit
}

// Records what a timer tells its engine.
struct TRecordingEngine : IIntervalTimerEngine {
  // Holds a reference to the log, so the log must outlive every engine that is created.
  explicit TRecordingEngine(std::vector<std::pair<std::uint32_t, bool>>& log) : Log(log) {}
  void Configure(std::uint32_t interval, bool enabled) override {
    Log.emplace_back(interval, enabled);
  }
  std::vector<std::pair<std::uint32_t, bool>>& Log;
};

TEST(SevenSegmentTimer, RunsEveryThirtyMillisecondsFromCreation) {
  std::vector<std::pair<std::uint32_t, bool>> log;
  auto previous =
      SetIntervalTimerFactory([&log](TIntervalTimer&) -> std::unique_ptr<IIntervalTimerEngine> {
        return std::make_unique<TRecordingEngine>(log);
      });
  {
    // The display is scoped so that it and its timer engine are destroyed before the previous
    // factory is put back.
    TSevenSegmentModule display(nullptr);
    EXPECT_EQ(display.GetRefreshInterval(), 30u);
    EXPECT_TRUE(display.GetEnabled());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), std::make_pair(30u, true));
    display.SetRefreshInterval(50);
    display.SetEnabled(false);
    // Each setter reconfigures the engine, so the last entry carries both the new interval and the
    // disabled state.
    EXPECT_EQ(log.back(), std::make_pair(50u, false));
  }
  // Restoring the previous factory keeps the recording engine out of later tests.
  SetIntervalTimerFactory(std::move(previous));
}

}  // namespace
