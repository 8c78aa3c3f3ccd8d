#pragma once
#include <cstdint>

// The bits of a control register, CRA and CRB alike (MC6821 data sheet, control word format).
namespace PIAControl {
constexpr std::uint8_t IRQ1Flag = 0x80;
constexpr std::uint8_t IRQ2Flag = 0x40;
constexpr std::uint8_t C2Output = 0x20;
// C2 input: interrupt on the rising edge. C2 output: set/reset mode instead of strobe.
constexpr std::uint8_t C2Bit4 = 0x10;
// C2 input: IRQ2 enabled. Set/reset mode: the C2 level. Strobe mode: restore by E.
constexpr std::uint8_t C2Bit3 = 0x08;
constexpr std::uint8_t DataRegSelect = 0x04;
constexpr std::uint8_t C1RisingEdgeBit = 0x02;
constexpr std::uint8_t IRQ1EnableBit = 0x01;
// Bits 7 and 6 are set by the lines only.
constexpr std::uint8_t WritableBits = 0x3F;

constexpr bool IRQ1Set(std::uint8_t cr) { return cr & IRQ1Flag; }
constexpr bool IRQ2Set(std::uint8_t cr) { return cr & IRQ2Flag; }
constexpr bool IRQ1Enabled(std::uint8_t cr) { return cr & IRQ1EnableBit; }
constexpr bool C1RisingEdge(std::uint8_t cr) { return cr & C1RisingEdgeBit; }
constexpr bool DataRegSelected(std::uint8_t cr) { return cr & DataRegSelect; }
constexpr bool C2IsOutput(std::uint8_t cr) { return cr & C2Output; }
constexpr bool C2RisingEdge(std::uint8_t cr) { return cr & C2Bit4; }
// Only while C2 is an input.
constexpr bool IRQ2Enabled(std::uint8_t cr) { return !C2IsOutput(cr) && (cr & C2Bit3); }
// C2 output modes: set/reset follows bit 3; strobe goes low on a data access and back high
// after one E cycle (bit 3 set) or once the C1 flag is set (bit 3 clear).
constexpr bool C2SetResetMode(std::uint8_t cr) {
  return (cr & (C2Output | C2Bit4)) == (C2Output | C2Bit4);
}
constexpr bool C2StrobeMode(std::uint8_t cr) { return (cr & (C2Output | C2Bit4)) == C2Output; }
constexpr bool C2SetResetLevel(std::uint8_t cr) { return cr & C2Bit3; }
constexpr bool StrobeRestoredByE(std::uint8_t cr) { return cr & C2Bit3; }
// A processor read of the data register clears the flags (IRQ2 only while C2 is an input);
// in set/reset mode it goes that way with the flags clear too, which records a line.
constexpr bool DataReadClearsFlags(std::uint8_t cr) {
  return (cr & (C2IsOutput(cr) ? IRQ1Flag : IRQ1Flag | IRQ2Flag)) || C2SetResetMode(cr);
}
constexpr bool IRQAsserted(std::uint8_t cr) {
  return (IRQ1Set(cr) && IRQ1Enabled(cr)) || (IRQ2Set(cr) && IRQ2Enabled(cr));
}
}  // namespace PIAControl
