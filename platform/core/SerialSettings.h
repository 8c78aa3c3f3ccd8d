#pragma once

// A serial line's format and modem levels, as a serial device is given them.
enum class TSerialParity { None, Odd, Even, Mark, Space };
enum class TSerialStopBits { One, OneAndHalf, Two };
enum class TSerialFlowControl { None, XOnXOff, RtsCts };

struct TSerialSettings {
  // 0 keeps the rate the port has: a rate of 0 would hang the line up.
  unsigned Baud = 9600;
  int DataBits = 8;  // 5 to 8
  TSerialParity Parity = TSerialParity::None;
  // One and a half is what a UART gives for two stop bits with 5 data bits.
  TSerialStopBits StopBits = TSerialStopBits::One;
  bool DTR = false;  // true: the line is asserted
  bool RTS = false;
  // With RtsCts the driver moves RTS itself.
  TSerialFlowControl FlowControl = TSerialFlowControl::None;
};
