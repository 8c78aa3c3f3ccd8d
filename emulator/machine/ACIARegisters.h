#pragma once
#include <cstdint>

// The R6551's status, command and control registers (R6551 data sheet, status register,
// command register and control register tables).
namespace ACIARegisters {

// Status register.
constexpr std::uint8_t SRIrq = 0x80;
// Set while /DSR or /DCD is high, the input inactive.
constexpr std::uint8_t SRDSR = 0x40;
constexpr std::uint8_t SRDCD = 0x20;
constexpr std::uint8_t SRTDRE = 0x10;
constexpr std::uint8_t SRRDRF = 0x08;
constexpr std::uint8_t SROverrun = 0x04;
constexpr std::uint8_t SRFraming = 0x02;
constexpr std::uint8_t SRParity = 0x01;
constexpr std::uint8_t SRErrors = SROverrun | SRFraming | SRParity;

// Command register.
enum class TParityMode : std::uint8_t { Odd, Even, Mark, Space };
// Bits 3-2.
enum class TTransmitterControl : std::uint8_t {
  RTSHighNoIRQ,  // /RTS high, transmit interrupt off
  IRQ,           // /RTS low, transmit interrupt on
  NoIRQ,         // /RTS low, transmit interrupt off
  Break,         // /RTS low, transmit break
};
// What a programmed reset leaves of COM: the parity bits.
constexpr std::uint8_t COMKeptOnReset = 0xE0;

constexpr bool ParityEnabled(std::uint8_t com) { return com & 0x20; }
// Only while parity is enabled.
constexpr TParityMode ParityMode(std::uint8_t com) { return TParityMode(com >> 6); }
constexpr TTransmitterControl TransmitterControl(std::uint8_t com) {
  return TTransmitterControl((com >> 2) & 3);
}
constexpr bool TransmitIRQEnabled(std::uint8_t com) {
  return TransmitterControl(com) == TTransmitterControl::IRQ;
}
constexpr bool BreakSelected(std::uint8_t com) {
  return TransmitterControl(com) == TTransmitterControl::Break;
}
constexpr bool RTSActive(std::uint8_t com) {
  return TransmitterControl(com) != TTransmitterControl::RTSHighNoIRQ;
}
constexpr bool ReceiverIRQDisabled(std::uint8_t com) { return com & 0x02; }
// /DTR low.
constexpr bool DTRActive(std::uint8_t com) { return com & 0x01; }

// Control register.
constexpr bool ExtraStopBits(std::uint8_t con) { return con & 0x80; }
constexpr int DataBits(std::uint8_t con) { return 8 - ((con >> 5) & 3); }
// 0 is the external clock.
constexpr unsigned RateSelect(std::uint8_t con) { return con & 0x0F; }

// The TxD trace's word for each sample, as the device records it and the serial-line graph
// draws it: bit 0 the line level, then what the bit is; under a start bit, the character in
// bits 6 and up.
constexpr std::uint16_t TraceLevel = 0x01, TraceStart = 0x02, TraceParity = 0x04, TraceStop = 0x08,
                        TraceBreak = 0x10, TraceShowCharacter = 0x20;
constexpr int TraceCharacterShift = 6;
constexpr std::uint16_t StartBitTrace(std::uint8_t character) {
  return std::uint16_t(character << TraceCharacterShift | TraceShowCharacter | TraceStart);
}
constexpr std::uint8_t TraceCharacter(std::uint16_t word) {
  return std::uint8_t(word >> TraceCharacterShift);
}
// The traces draw each bit this wide: one sample per E cycle from the bit's start.
constexpr std::int32_t TraceSamplesPerBit = 30;

// The frame that COM and CON describe, device and window alike.
struct TLineFormat {
  int DataBits = 8;
  bool Parity = false;
  TParityMode ParityMode = TParityMode::Odd;
  // 2 = one stop bit, 3 = one and a half, 4 = two.
  int StopHalfBits = 2;
};

constexpr TLineFormat LineFormat(std::uint8_t com, std::uint8_t con) {
  TLineFormat format;
  format.DataBits = DataBits(con);
  format.Parity = ParityEnabled(com);
  format.ParityMode = ParityMode(com);
  // Control register bit 7: two stop bits, but one and a half for 5 data bits without parity
  // and one for 8 data bits with parity.
  if (ExtraStopBits(con)) {
    if (format.DataBits == 5 && !format.Parity)
      format.StopHalfBits = 3;
    else if (format.DataBits == 8 && format.Parity)
      format.StopHalfBits = 2;
    else
      format.StopHalfBits = 4;
  }
  return format;
}

}  // namespace ACIARegisters
