#pragma once
// The program both speed measurements run: hand-encoded 6809 code at $0400.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "AddrDecoder.h"
#include "MC6840Mod.h"

inline constexpr std::uint16_t MixedWorkloadStart = 0x0400;
inline constexpr std::uint16_t MixedWorkloadTimer1Latch = 0x1234;

// Loops, indexed and indirect operands, 16-bit arithmetic, subroutine calls, pushes and
// pulls and MUL, hand-encoded at $0400.
inline const std::vector<std::uint8_t> MixedWorkload{
    0x10, 0xCE, 0x1F, 0x00,  // 0400 LDS  #$1F00
    0xCE, 0x12, 0x00,        // 0404 LDU  #$1200
    0xCC, 0x14, 0x00,        // 0407 LDD  #$1400
    0xED, 0xC4,              // 040A STD  ,U          pointer for [,U]
    0x86, 0x03,              // 040C LDA  #3
    0x97, 0x20,              // 040E STA  <$20
    0x8E, 0x10, 0x00,        // 0410 outer: LDX #$1000
    0x10, 0x8E, 0x11, 0x00,  // 0413 LDY  #$1100
    0x86, 0x40,              // 0417 LDA  #64
    0xB7, 0x13, 0x00,        // 0419 STA  $1300
    0xEC, 0x81,              // 041C inner: LDD ,X++
    0xE3, 0xA4,              // 041E ADDD ,Y
    0xED, 0xA1,              // 0420 STD  ,Y++
    0xE6, 0xD4,              // 0422 LDB  [,U]
    0x9B, 0x20,              // 0424 ADDA <$20
    0x84, 0x0F,              // 0426 ANDA #$0F
    0x3D,                    // 0428 MUL
    0x34, 0x06,              // 0429 PSHS A,B
    0xBD, 0x04, 0x40,        // 042B JSR  $0440
    0x35, 0x06,              // 042E PULS A,B
    0x10, 0xA3, 0x1E,        // 0430 CMPD -2,X
    0x8D, 0x10,              // 0433 BSR  $0445
    0x7A, 0x13, 0x00,        // 0435 DEC  $1300
    0x26, 0xE2,              // 0438 BNE  inner
    0x20, 0xD4,              // 043A BRA  outer
    0x12, 0x12, 0x12, 0x12,  // 043C
    0x5C,                    // 0440 sub: INCB
    0x1F, 0x98,              // 0441 TFR  B,A
    0x39,                    // 0443 RTS
    0x12,                    // 0444
    0x6C, 0x98, 0x04,        // 0445 INC  [4,X]
    0x39,                    // 0448 RTS
};

// Writes the program and its pointer table into RAM through the bus, and sets the
// peripherals keeping time while it runs.
inline void LoadMixedWorkload(TAddressDecoder& decoder) {
  for (std::size_t i = 0; i < MixedWorkload.size(); ++i)
    decoder.SetValue(std::uint16_t(MixedWorkloadStart + i), MixedWorkload[i]);
  // The pointers that [4,X] meets in the table all lead into RAM.
  for (int a = 0x1000; a < 0x1100; a += 2) {
    decoder.SetValue(std::uint16_t(a), 0x15);
    decoder.SetValue(std::uint16_t(a + 1), std::uint8_t(a));
  }
  // Timer 1 counting continuously, the ACIA's baud-rate generator at 9600.
  decoder.SetValue(0xF019, 0x01);  // CR2: address CR1
  decoder.SetValue(0xF018, 0x02);  // CR1: out of internal reset, continuous, counting E
  decoder.SetValue(0xF01A, MixedWorkloadTimer1Latch >> 8);
  decoder.SetValue(0xF01B, MixedWorkloadTimer1Latch & 0xFF);
  decoder.SetValue(0xF00B, 0x1E);  // ACIA CON: 9600 baud, 8 data bits
  decoder.SetValue(0xF00A, 0x0B);  // ACIA COM: DTR on, no interrupts
}

// Prints timer 1's counter; false, loudly, when the timer has not counted since the load: a
// measurement with a timer standing still says nothing about the timer's cost.
inline bool CheckTimer1Counted(TMC6840Module& ptm) {
  const unsigned counter = unsigned(ptm.GetRegMSBZaehler1()) << 8 | ptm.GetRegLSBZaehler1();
  std::printf("timer 1 counter $%04X\n", counter);
  if (counter != MixedWorkloadTimer1Latch || ptm.GetTimedOut1()) return true;
  std::fprintf(stderr, "ERROR: timer 1 did not count: the measurement is not valid\n");
  return false;
}

inline constexpr std::uint16_t DeviceWorkloadStart = 0x0500;

// A program that keeps the devices busy: it counts on port B, reads port A, sends a
// character whenever the ACIA's transmit register is empty and reads the timer status, with
// timer 1 running continuously and its output on. Hand-encoded at $0500.
inline const std::vector<std::uint8_t> DeviceWorkload{
    0x86, 0xFF,        // 0500 LDA  #$FF
    0xB7, 0xF0, 0x02,  // 0502 STA  $F002      DDRB: all outputs
    0x86, 0x04,        // 0505 LDA  #$04
    0xB7, 0xF0, 0x03,  // 0507 STA  $F003      CRB: data register
    0xB7, 0xF0, 0x01,  // 050A STA  $F001      CRA: data register
    0x86, 0x01,        // 050D LDA  #$01
    0xB7, 0xF0, 0x19,  // 050F STA  $F019      CR2: address CR1
    0x86, 0x01,        // 0512 LDA  #$01
    0xB7, 0xF0, 0x1A,  // 0514 STA  $F01A      timer 1 latch $0100
    0x4F,              // 0517 CLRA
    0xB7, 0xF0, 0x1B,  // 0518 STA  $F01B
    0x86, 0x82,        // 051B LDA  #$82
    0xB7, 0xF0, 0x18,  // 051D STA  $F018      CR1: output on, E clock, counting
    0x86, 0x1E,        // 0520 LDA  #$1E
    0xB7, 0xF0, 0x0B,  // 0522 STA  $F00B      ACIA CON: 9600 baud, 8 bits
    0x86, 0x0B,        // 0525 LDA  #$0B
    0xB7, 0xF0, 0x0A,  // 0527 STA  $F00A      ACIA COM: DTR on, RTS on, no interrupts
    0x7C, 0xF0, 0x02,  // 052A loop: INC $F002
    0xB6, 0xF0, 0x00,  // 052D LDA  $F000
    0xB6, 0xF0, 0x09,  // 0530 LDA  $F009      ACIA status
    0x85, 0x10,        // 0533 BITA #$10       transmit register empty?
    0x27, 0x05,        // 0535 BEQ  $053C
    0x86, 0x55,        // 0537 LDA  #$55
    0xB7, 0xF0, 0x08,  // 0539 STA  $F008
    0xB6, 0xF0, 0x19,  // 053C LDA  $F019      timer status
    0x20, 0xE9,        // 053F BRA  loop
};

inline void LoadDeviceWorkload(TAddressDecoder& decoder) {
  for (std::size_t i = 0; i < DeviceWorkload.size(); ++i)
    decoder.SetValue(std::uint16_t(DeviceWorkloadStart + i), DeviceWorkload[i]);
}
