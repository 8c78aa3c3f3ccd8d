#pragma once
// A second MC6809, written from the data sheet's tables alone, to check TMC6809Module against:
// one plain switch per opcode page over its own memory, logging every bus access in order.
#include <array>
#include <cstdint>
#include <vector>

class TMC6809Reference {
 public:
  struct TAccess {
    bool Write;
    std::uint16_t Address;
    std::uint8_t Value;
    bool operator==(const TAccess&) const = default;
  };

  std::uint8_t A = 0, B = 0, DP = 0, CC = 0;
  std::uint16_t X = 0, Y = 0, U = 0, S = 0, PC = 0;
  // NMI is served only after S has been written; inputs are true while asserted.
  bool NMIArmed = false, NMIPending = false, NMILow = false, FIRQLow = false, IRQLow = false;
  // In the wait state of SYNC or CWAI; CWAI waits until an entry has used its frame.
  bool Waiting = false;
  // Status messages: illegal opcodes, invalid postbytes and register codes.
  int Reports = 0;
  std::array<std::uint8_t, 65536> Memory{};
  std::vector<TAccess> Log;

  // One instruction, interrupt entry or waiting step; returns its E cycles.
  int Step();
  void EndWait();

 private:
  bool FInCwai = false;
  // SYNC: the request being held (0 none, 1 IRQ, 2 FIRQ, 3 NMI) and for how many steps.
  int FSyncSource = 0, FSyncHeld = 0;

  std::uint8_t Read(std::uint16_t address);
  void Write(std::uint16_t address, std::uint8_t value);
  std::uint16_t Read16(std::uint16_t address);
  std::uint8_t Fetch();
  std::uint16_t Fetch16();
  void SetS(std::uint16_t value);
  void PushS(std::uint8_t value);
  std::uint8_t PullS();
  void PushEntireState();
  // Without `push` the frame is the one CWAI stacked.
  int Interrupt(std::uint16_t vector, bool entire, std::uint8_t masks, bool push = true);
  // The entry that the inputs and masks call for, or 0 cycles.
  int ServeRequest(bool push);
  int WaitStep();

  bool Flag(std::uint8_t flag) const { return CC & flag; }
  void Put(std::uint8_t flag, bool on) { CC = on ? CC | flag : CC & ~flag; }
  void NZ8(std::uint8_t r);
  void NZ16(std::uint16_t r);
  bool Condition(int code) const;

  std::uint16_t GetIndexReg(int code) const;
  void SetIndexReg(int code, std::uint16_t value);
  // Fetches the postbyte and offsets, forms the address and adds its extra cycles; false after
  // an invalid postbyte (reported).
  bool Indexed(std::uint16_t& ea, int& extra);
  // Address of a direct (1), indexed (2) or extended (3) operand; mode 0 is immediate.
  bool Address(int mode, std::uint16_t& ea, int& extra);

  std::uint8_t Add(std::uint8_t a, std::uint8_t m, int carry);
  std::uint8_t Subtract(std::uint8_t a, std::uint8_t m, int borrow);
  std::uint16_t Add16(std::uint16_t a, std::uint16_t m);
  std::uint16_t Subtract16(std::uint16_t a, std::uint16_t m);
  // Read-modify-write operations by the opcode's low digit.
  std::uint8_t Modify(int op, std::uint8_t m);

  bool ReadRegister(int code, std::uint16_t& value) const;
  void WriteRegister(int code, std::uint16_t value);
  int TransferOrExchange(bool exchange);
  int PushPull(std::uint8_t op);

  int Page1(std::uint8_t op);
  int Page2(std::uint8_t op);
  int Page3(std::uint8_t op);
  // Rows $8x-$Fx of page 1.
  int Accumulator(std::uint8_t op);
  // The 16-bit memory instructions; `page` is 1 after a prefix, which adds its cycle.
  int Word(int kind, int reg, int mode, int page);
};
