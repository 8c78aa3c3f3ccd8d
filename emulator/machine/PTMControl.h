#pragma once
#include <cstdint>

// The MC6840's control and status registers (MC6840 data sheet, control register table and
// status register).
namespace PTMControl {

// Control register bits, CR1, CR2 and CR3 alike unless named for one of them.
constexpr bool InternalReset(std::uint8_t cr1) { return cr1 & 0x01; }
constexpr bool CR1Selected(std::uint8_t cr2) { return cr2 & 0x01; }
constexpr bool Prescaled(std::uint8_t cr3) { return cr3 & 0x01; }
// Clear: the external clock, which this board does not have; the timer stands.
constexpr bool CountsECycles(std::uint8_t cr) { return cr & 0x02; }
constexpr bool DualCounting(std::uint8_t cr) { return cr & 0x04; }
constexpr bool InitializesOnLatchWrite(std::uint8_t cr) { return !(cr & 0x10); }
constexpr bool IRQEnabled(std::uint8_t cr) { return cr & 0x40; }
constexpr bool OutputEnabled(std::uint8_t cr) { return cr & 0x80; }

// The timer's mode, bits 5-3.
constexpr std::uint8_t Mode(std::uint8_t cr) { return (cr >> 3) & 7; }
// Frequency and pulse-width comparison: the flag says whether the gate's period or pulse
// came before the time-out (modes 1, 3) or after it (modes 5, 7).
constexpr std::uint8_t FrequencyShorter = 1;
constexpr std::uint8_t PulseWidthShorter = 3;
constexpr std::uint8_t FrequencyLonger = 5;
constexpr std::uint8_t PulseWidthLonger = 7;
constexpr bool IsContinuous(std::uint8_t mode) { return (mode & 5) == 0; }
constexpr bool IsSingleShot(std::uint8_t mode) { return (mode & 5) == 4; }
constexpr bool IsComparison(std::uint8_t mode) { return mode & 1; }
// A comparison that flags the first time-out: the gate was longer.
constexpr bool FlagsTimeOut(std::uint8_t mode) { return IsComparison(mode) && (mode & 4); }

// Status register: bits 0-2 the flags of timers 1-3, bit 7 the composite interrupt.
constexpr std::uint8_t TimerFlag(int i) { return std::uint8_t(1u << i); }
constexpr std::uint8_t CompositeIRQ = 0x80;

}  // namespace PTMControl
