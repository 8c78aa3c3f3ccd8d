#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "AddrDecoder.h"
#include "CPUViews.h"
#include "MachineViews.h"
#include "MemoryModule.h"
#include "WindowSlot.h"

// Input numbers of SetIRQInput.
enum TInterruptInput : std::uint16_t { iiIRQ = 1, iiFIRQ = 2, iiNMI = 3 };

// The opcodes that have a handler of their own, by page ($10 and $11 lead to the other pages).
// clang-format off
#define MC6809_PAGE1_OPCODES(X) \
  X(00) X(03) X(04) X(06) X(07) X(08) X(09) X(0A) X(0C) X(0D) X(0E) X(0F) \
  X(12) X(13) X(16) X(17) X(19) X(1A) X(1C) X(1D) X(1E) X(1F) \
  X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(2A) X(2B) X(2C) X(2D) X(2E) X(2F) \
  X(30) X(31) X(32) X(33) X(34) X(35) X(36) X(37) X(39) X(3A) X(3B) X(3C) X(3D) X(3F) \
  X(40) X(43) X(44) X(46) X(47) X(48) X(49) X(4A) X(4C) X(4D) X(4F) \
  X(50) X(53) X(54) X(56) X(57) X(58) X(59) X(5A) X(5C) X(5D) X(5F) \
  X(60) X(63) X(64) X(66) X(67) X(68) X(69) X(6A) X(6C) X(6D) X(6E) X(6F) \
  X(70) X(73) X(74) X(76) X(77) X(78) X(79) X(7A) X(7C) X(7D) X(7E) X(7F) \
  X(80) X(81) X(82) X(83) X(84) X(85) X(86) X(88) X(89) X(8A) X(8B) X(8C) X(8D) X(8E) \
  X(90) X(91) X(92) X(93) X(94) X(95) X(96) X(97) X(98) X(99) X(9A) X(9B) X(9C) X(9D) X(9E) X(9F) \
  X(A0) X(A1) X(A2) X(A3) X(A4) X(A5) X(A6) X(A7) X(A8) X(A9) X(AA) X(AB) X(AC) X(AD) X(AE) X(AF) \
  X(B0) X(B1) X(B2) X(B3) X(B4) X(B5) X(B6) X(B7) X(B8) X(B9) X(BA) X(BB) X(BC) X(BD) X(BE) X(BF) \
  X(C0) X(C1) X(C2) X(C3) X(C4) X(C5) X(C6) X(C8) X(C9) X(CA) X(CB) X(CC) X(CE) \
  X(D0) X(D1) X(D2) X(D3) X(D4) X(D5) X(D6) X(D7) X(D8) X(D9) X(DA) X(DB) X(DC) X(DD) X(DE) X(DF) \
  X(E0) X(E1) X(E2) X(E3) X(E4) X(E5) X(E6) X(E7) X(E8) X(E9) X(EA) X(EB) X(EC) X(ED) X(EE) X(EF) \
  X(F0) X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(FA) X(FB) X(FC) X(FD) X(FE) X(FF)
#define MC6809_PAGE2_OPCODES(X) \
  X(1021) X(1022) X(1023) X(1024) X(1025) X(1026) X(1027) X(1028) X(1029) X(102A) X(102B) \
  X(102C) X(102D) X(102E) X(102F) X(103F) \
  X(1083) X(108C) X(108E) X(1093) X(109C) X(109E) X(109F) X(10A3) X(10AC) X(10AE) X(10AF) \
  X(10B3) X(10BC) X(10BE) X(10BF) X(10CE) X(10DE) X(10DF) X(10EE) X(10EF) X(10FE) X(10FF)
#define MC6809_PAGE3_OPCODES(X) \
  X(113F) X(1183) X(118C) X(1193) X(119C) X(11A3) X(11AC) X(11B3) X(11BC)
// clang-format on

// The MC6809 processor: one instruction or one interrupt entry per Run, returning its E cycles
// (MC6809 data sheet). It occupies no bus address.
class TMC6809Module final : public TMemoryModule {
 public:
  explicit TMC6809Module(TComponent* owner);
  ~TMC6809Module() override;

  // The registers, read directly by the run loop and the processor window; written through the
  // setters so that an open window hears of it. A is the high byte of D, B the low byte.
  std::uint16_t RegD = 0;
  std::uint16_t RegPC = 0;
  std::uint16_t RegX = 0;
  std::uint16_t RegY = 0;
  std::uint16_t RegU = 0;
  std::uint16_t RegS = 0;
  std::uint8_t RegDP = 0;
  std::uint8_t RegCC = 0;  // E F H I N Z V C, bit 7 first
  // Combined levels of the inputs: 1 high (no request), 0 low.
  std::uint8_t FIRQInputLevel = 1;
  std::uint8_t IRQInputLevel = 1;
  std::uint8_t NMIInputLevel = 1;
  // The instruction or interrupt entry under way.
  std::uint8_t InstructionCycles = 0;
  std::uint8_t OpcodeByte = 0;          // $10 or $11 on pages 2 and 3
  std::uint8_t PrefixedOpcodeByte = 0;  // the byte after the prefix
  std::uint8_t OperandByte1 = 0;        // postbyte, or the first byte after the opcode
  std::uint8_t OperandByte2 = 0;
  std::uint8_t OperandByte3 = 0;
  std::uint16_t EffectiveAddress = 0;

  std::uint8_t GetValue(std::uint16_t address, bool peek) override;
  void Reset() override;
  // The argument is ignored; 0 without an address decoder. Inline, so that the machine clock's
  // loop dispatches each instruction itself: the common step tests one flag, all else is in
  // RunSlowly.
  std::uint8_t Run(std::uint8_t) override {
    if (FServiceDue) [[unlikely]]
      return RunSlowly();
    InstructionCycles = 1;
    return Execute();
  }
  // Steps while `stepEnd(cycles)`, told each step's cycles, says to go on, and returns it.
  // Every instruction is dispatched within this one function, so that a step makes no call and
  // saves no registers of its own. Instantiated for the machine clock's loops.
  template <class TStepEnd>
  TStepEnd RunThreaded(TStepEnd stepEnd);
  void SetIRQInput(TMemoryModule* source, std::uint16_t sourceLine, std::uint16_t input,
                   bool level) override;
  void SetValue(std::uint16_t address, std::uint8_t value) override;
  void Loaded() override;

  std::uint8_t GetRegA() const { return std::uint8_t(RegD >> 8); }
  std::uint8_t GetRegB() const { return std::uint8_t(RegD); }
  std::uint16_t GetRegD() const { return RegD; }
  // Each stores and tells an open window only a changed value.
  void SetRegA(std::uint8_t value);
  void SetRegB(std::uint8_t value);
  void SetRegD(std::uint16_t value);
  void SetRegPC(std::uint16_t value);
  void SetRegX(std::uint16_t value);
  void SetRegY(std::uint16_t value);
  void SetRegU(std::uint16_t value);
  // Arms NMI on every call, also with an unchanged value.
  void SetRegS(std::uint16_t value);
  void SetRegDP(std::uint8_t value);
  void SetRegCC(std::uint8_t value);

  bool GetFlagE() const { return RegCC & FlagE; }
  bool GetFlagF() const { return RegCC & FlagF; }
  bool GetFlagH() const { return RegCC & FlagH; }
  bool GetFlagI() const { return RegCC & FlagI; }
  bool GetFlagN() const { return RegCC & FlagN; }
  bool GetFlagZ() const { return RegCC & FlagZ; }
  bool GetFlagV() const { return RegCC & FlagV; }
  bool GetFlagC() const { return RegCC & FlagC; }
  void SetFlagE(bool on) { SetFlag(FlagE, on); }
  void SetFlagF(bool on) { SetFlag(FlagF, on); }
  void SetFlagH(bool on) { SetFlag(FlagH, on); }
  void SetFlagI(bool on) { SetFlag(FlagI, on); }
  void SetFlagN(bool on) { SetFlag(FlagN, on); }
  void SetFlagZ(bool on) { SetFlag(FlagZ, on); }
  void SetFlagV(bool on) { SetFlag(FlagV, on); }
  void SetFlagC(bool on) { SetFlag(FlagC, on); }

  // NMI is served only once S has been written since reset.
  bool GetNMIArmed() const { return FNMIArmed; }
  bool GetNMIPending() const { return FNMIPending; }
  // In the wait state of SYNC or CWAI.
  bool GetWaiting() const { return FWaiting; }

  // The processor window. Without a factory ShowStateWnd shows nothing.
  void SetWindowFactory(ICPUWindowFactory* factory) { FWindowFactory = factory; }
  void ShowStateWnd(IMenuItem* item);
  void CloseStateWnd();
  // The window calls this when the user closes it.
  void StateWndClosed();
  ICPUWindow* GetCPUWnd() const { return FCPUWnd.Get(); }
  IWindowSlot& GetCPUWndSlot() { return FCPUWnd; }

  static constexpr std::uint8_t FlagE = 0x80, FlagF = 0x40, FlagH = 0x20, FlagI = 0x10,
                                FlagN = 0x08, FlagZ = 0x04, FlagV = 0x02, FlagC = 0x01;

 protected:
  void AddressDecoderChanged() override;

 private:
  enum class TMode { Immediate, Direct, Indexed, Extended };
  enum class TReg8 { A, B };
  enum class TReg16 { D, X, Y, U, S };
  enum class TWait : std::uint8_t { None, Sync, Cwai };
  // Short names for the handler lines.
  static constexpr TMode Imm = TMode::Immediate, Dir = TMode::Direct, Idx = TMode::Indexed,
                         Ext = TMode::Extended;
  static constexpr TReg8 A = TReg8::A, B = TReg8::B;
  static constexpr TReg16 D = TReg16::D, X = TReg16::X, Y = TReg16::Y, U = TReg16::U, S = TReg16::S;
  // Plain function pointers: a call through them needs no member-pointer adjustment.
  using THandler = void (*)(TMC6809Module&);
  using TUnaryOp = std::uint8_t (TMC6809Module::*)(std::uint8_t);
  using TBinaryOp8 = std::uint8_t (TMC6809Module::*)(std::uint8_t, std::uint8_t);
  using TBinaryOp16 = std::uint16_t (TMC6809Module::*)(std::uint16_t, std::uint16_t);
  struct TSourceLevel {
    TMemoryModule* Source;
    std::uint16_t Line;
    bool Level;
  };

// Inline into the table entries, with the operation templates below: a step makes one call.
#define MC6809_DECLARE_HANDLER(op) [[gnu::always_inline]] inline void Opcode##op();
  MC6809_PAGE1_OPCODES(MC6809_DECLARE_HANDLER)
  MC6809_PAGE2_OPCODES(MC6809_DECLARE_HANDLER)
  MC6809_PAGE3_OPCODES(MC6809_DECLARE_HANDLER)
#undef MC6809_DECLARE_HANDLER
  void FetchOpcode2(const std::array<THandler, 256>& page);
  void RepeatedPrefix(const std::array<THandler, 256>& page);
  void IllegalOpcode();
  void IllegalPrefixedOpcode();
  static const std::array<THandler, 256> Page1Handlers;
  static const std::array<THandler, 256> Page2Handlers;
  static const std::array<THandler, 256> Page3Handlers;

  void SetFlag(std::uint8_t flag, bool on) {
    SetRegCC(on ? std::uint8_t(RegCC | flag) : std::uint8_t(RegCC & ~flag));
  }

  // Run without a decoder, with the window open or with service due.
  [[gnu::noinline]] std::uint8_t RunSlowly();
  // One step; StepReported adds the window reports around it.
  std::uint8_t Step();
  std::uint8_t StepReported();
  // Fetches and executes one instruction.
  [[gnu::always_inline]] std::uint8_t Execute() {
    OpcodeByte = FBus->GetValue(FBusTables, RegPC++, false);
    Page1Handlers[OpcodeByte](*this);
    return InstructionCycles;
  }
  // The slow part of a step: the wait states and the interrupt tests.
  bool ServeWaitOrInterrupt();
  // Its work, without refreshing FServiceDue afterwards.
  bool ServeWaitOrInterruptNow();
  void UpdateServiceDue() {
    FServiceDue = FWaiting | FNMIPending | !FIRQInputLevel | !IRQInputLevel | bool(FCPUWnd) | !FBus;
  }
  // The input whose interrupt a step would serve now, or 0.
  std::uint16_t ServableInterrupt() const;
  bool TakeInterrupt();
  void SyncWaitStep();
  void EnterWait(TWait kind, std::uint16_t at);
  void LeaveWait();
  void ExecuteNMI();
  void ExecuteFIRQ();
  void ExecuteIRQ();
  // False when CWAI has already stacked the state for this entry.
  bool EntryMustPush();
  void SoftwareInterrupt(std::uint16_t vector, bool maskInterrupts);

  std::uint8_t Read(std::uint16_t address);
  void Write(std::uint16_t address, std::uint8_t value);
  std::uint16_t Read16(std::uint16_t address);
  void Write16(std::uint16_t address, std::uint16_t value);
  // A word stacked at the address, its low byte written first.
  void Stack16(std::uint16_t address, std::uint16_t value);
  std::uint8_t Fetch();
  std::uint16_t Fetch16();
  // The next two bytes, kept as the instruction's operand bytes.
  void FetchOperand16(std::uint8_t& high, std::uint8_t& low);
  // "Prozessorfehler bei Adresse $" + address + before + code in `digits` hex digits + after.
  [[gnu::cold, gnu::noinline]] void ReportError(std::uint16_t address, const char* before,
                                                unsigned code, int digits, const char* after);

  // Sets EffectiveAddress for a memory mode; false after an invalid indexed postbyte.
  template <TMode M>
  bool FormAddress();
  template <TMode M>
  bool ReadOperand8(std::uint8_t& value);
  template <TMode M>
  bool ReadOperand16(std::uint16_t& value);
  // The E cycles of a mode's 8-bit read (data sheet: 2, 4, 4 + idx, 5); every other
  // instruction of the mode costs a fixed number more or fewer.
  template <TMode M>
  void AddCycles(int extra);

  template <TReg8 R>
  std::uint8_t Get8() const;
  template <TReg8 R>
  void Set8(std::uint8_t value);
  template <TReg16 R>
  std::uint16_t Get16() const;
  template <TReg16 R>
  void Set16(std::uint16_t value);
  void WriteS(std::uint16_t value) {
    RegS = value;
    FNMIArmed = true;
  }

  // The operation templates that the named handlers forward to.
  template <TMode M, TReg8 R, TBinaryOp8 Op>
  [[gnu::always_inline]] void Alu8();
  template <TMode M, TReg8 R>
  [[gnu::always_inline]] void Store8();
  template <TMode M, TReg16 R, TBinaryOp16 Op>
  [[gnu::always_inline]] void Alu16();
  template <TMode M, TReg16 R>
  [[gnu::always_inline]] void Compare16();
  template <TMode M, TReg16 R>
  [[gnu::always_inline]] void Load16();
  template <TMode M, TReg16 R>
  [[gnu::always_inline]] void Store16();
  template <TMode M, TUnaryOp Op>
  [[gnu::always_inline]] void ModifyMemory();
  template <TReg8 R, TUnaryOp Op>
  [[gnu::always_inline]] void ModifyAccumulator();
  template <TMode M>
  [[gnu::always_inline]] void TestMemory();
  template <TMode M>
  [[gnu::always_inline]] void Jump();
  template <TMode M>
  [[gnu::always_inline]] void JumpToSubroutine();
  template <unsigned Cond>
  bool Condition() const;
  template <unsigned Cond>
  [[gnu::always_inline]] void Branch();
  template <unsigned Cond>
  [[gnu::always_inline]] void LongBranch();
  template <TReg16 R, bool Flags>
  [[gnu::always_inline]] void LoadEffectiveAddress();
  template <TReg16 SP>
  [[gnu::always_inline]] std::uint8_t PushRegisters(std::uint8_t mask);
  template <TReg16 SP>
  [[gnu::always_inline]] std::uint8_t PullRegisters(std::uint8_t mask);
  template <TReg16 SP>
  [[gnu::always_inline]] void Push();
  template <TReg16 SP>
  [[gnu::always_inline]] void Pull();
  void Call(std::uint16_t target);
  template <bool Exchange>
  [[gnu::always_inline]] void TransferRegisters();
  static constexpr bool IsTransferRegister(std::uint8_t code);
  std::uint16_t ReadTransferRegister(std::uint8_t code) const;
  void WriteTransferRegister(std::uint8_t code, std::uint16_t value);

  // 8-bit operations: register value and operand in, new register value out.
  std::uint8_t Sub8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Cmp8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Sbc8(std::uint8_t a, std::uint8_t m);
  std::uint8_t And8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Bit8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Ld8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Eor8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Adc8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Or8(std::uint8_t a, std::uint8_t m);
  std::uint8_t Add8(std::uint8_t a, std::uint8_t m);
  std::uint16_t Sub16(std::uint16_t a, std::uint16_t m);
  std::uint16_t Add16(std::uint16_t a, std::uint16_t m);
  // Read-modify-write operations: operand in, result out.
  std::uint8_t Neg(std::uint8_t m);
  std::uint8_t Com(std::uint8_t m);
  std::uint8_t Lsr(std::uint8_t m);
  std::uint8_t Ror(std::uint8_t m);
  std::uint8_t Asr(std::uint8_t m);
  std::uint8_t Lsl(std::uint8_t m);
  std::uint8_t Rol(std::uint8_t m);
  std::uint8_t Dec(std::uint8_t m);
  std::uint8_t Inc(std::uint8_t m);
  std::uint8_t Tst(std::uint8_t m);
  std::uint8_t Clr(std::uint8_t m);

  // Indexed addressing: the postbyte is decoded once, into a table of one small function per
  // postbyte.
  using TIndexedMode = bool (*)(TMC6809Module&);
  bool CalcOperandAddr();
  static constexpr bool VerifyPostbyte(std::uint8_t postbyte);
  template <std::uint8_t Postbyte>
  bool IndexedAddress();
  template <std::uint8_t Postbyte>
  std::uint16_t& IndexRegister();
  bool InvalidPostbyte();
  template <std::uint8_t Postbyte>
  static constexpr TIndexedMode IndexedModeFor();
  static const std::array<TIndexedMode, 256> IndexedModes;

  // Condition-code rules; a, b are the register and the memory operand.
  // Always inline, as the 16-bit rules below: left to itself the compiler kept some of them
  // out of the handlers.
  [[gnu::always_inline]] void SetNZ8(std::uint8_t r, std::uint8_t clear, std::uint8_t set);
  [[gnu::always_inline]] void SetNZ16(std::uint16_t r, std::uint8_t clear, std::uint8_t set);
  [[gnu::always_inline]] void SetFlagsForSum8(std::uint8_t a, std::uint8_t b, unsigned carry);
  [[gnu::always_inline]] void SetFlagsForDifference8(std::uint8_t a, std::uint8_t b,
                                                     unsigned borrow);
  [[gnu::always_inline]] void SetFlagsForSum16(std::uint16_t a, std::uint16_t b);
  [[gnu::always_inline]] void SetFlagsForDifference16(std::uint16_t a, std::uint16_t b);
  [[gnu::always_inline]] void SetFlagsForShift(std::uint8_t r, unsigned out, bool overflow);
  void SetFlagsForADC(std::uint8_t a, std::uint8_t b) { SetFlagsForSum8(a, b, RegCC & FlagC); }
  void SetFlagsForADD8Bit(std::uint8_t a, std::uint8_t b) { SetFlagsForSum8(a, b, 0); }
  [[gnu::always_inline]] void SetFlagsForADD16Bit(std::uint16_t a, std::uint16_t b) {
    SetFlagsForSum16(a, b);
  }
  void SetFlagsForSUB8Bit(std::uint8_t a, std::uint8_t b) { SetFlagsForDifference8(a, b, 0); }
  void SetFlagsForCMP8Bit(std::uint8_t a, std::uint8_t b) { SetFlagsForDifference8(a, b, 0); }
  void SetFlagsForSBC(std::uint8_t a, std::uint8_t b) {
    SetFlagsForDifference8(a, b, RegCC & FlagC);
  }
  [[gnu::always_inline]] void SetFlagsForSUB16Bit(std::uint16_t a, std::uint16_t b) {
    SetFlagsForDifference16(a, b);
  }
  [[gnu::always_inline]] void SetFlagsForCMP16Bit(std::uint16_t a, std::uint16_t b) {
    SetFlagsForDifference16(a, b);
  }
  // N and Z from r, V cleared: loads, stores, logic and tests.
  void SetFlagsForLD8Bit(std::uint8_t r) { SetNZ8(r, FlagV, 0); }
  void SetFlagsForLD16Bit(std::uint16_t r) { SetNZ16(r, FlagV, 0); }
  void SetFlagsForST8Bit(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForST16Bit(std::uint16_t r) { SetFlagsForLD16Bit(r); }
  void SetFlagsForAND(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForBIT(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForEOR(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForOR(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForTST(std::uint8_t r) { SetFlagsForLD8Bit(r); }
  void SetFlagsForCOM(std::uint8_t r) { SetNZ8(r, FlagV, FlagC); }
  void SetFlagsForCLR() { RegCC = std::uint8_t((RegCC & ~(FlagN | FlagV | FlagC)) | FlagZ); }
  void SetFlagsForNEG(std::uint8_t r);
  void SetFlagsForINC(std::uint8_t r) { SetNZ8(r, FlagV, r == 0x80 ? FlagV : 0); }
  void SetFlagsForDEC(std::uint8_t r) { SetNZ8(r, FlagV, r == 0x7F ? FlagV : 0); }
  void SetFlagsForASR(std::uint8_t r, unsigned out) { SetFlagsForShift(r, out, false); }
  void SetFlagsForLSR(std::uint8_t r, unsigned out) { SetFlagsForShift(r, out, false); }
  void SetFlagsForROR(std::uint8_t r, unsigned out) { SetFlagsForShift(r, out, false); }
  void SetFlagsForLSL(std::uint8_t r, unsigned out) { SetFlagsForShift(r, out, true); }
  void SetFlagsForROL(std::uint8_t r, unsigned out) { SetFlagsForShift(r, out, true); }
  void SetFlagsForLEA(std::uint16_t r) {
    RegCC = std::uint8_t((RegCC & ~FlagZ) | (r == 0 ? FlagZ : 0));
  }
  void SetFlagsForMUL();
  void SetFlagsForSEX();
  void SetFlagsForDAA(bool carry);
  // Where the data sheet leaves H undefined, it keeps its value.
  static void UndefineFlagH() {}

  // The address decoder, kept here so that a step needs no test of it.
  TAddressDecoder* FBus = nullptr;
  TBusTables FBusTables;
  std::vector<TSourceLevel> FIRQSources;
  std::vector<TSourceLevel> FFIRQSources;
  std::vector<TSourceLevel> FNMISources;
  bool FNMIArmed = false;
  bool FNMIPending = false;
  bool FWaiting = false;
  // Set whenever a step may have to wait or serve an interrupt, or the window hears of it, or
  // there is no decoder; a spare true costs only the tests in the slow path, which find
  // nothing to do.
  bool FServiceDue = true;
  TWait FWaitKind = TWait::None;
  // The address of the waiting SYNC or CWAI; a PC moved elsewhere ends the wait.
  std::uint16_t FWaitPC = 0;
  std::uint8_t FSyncStep = 0;
  std::uint16_t FSyncSource = 0;  // 0 none, else the TInterruptInput being held
  // CWAI has stacked the state and no interrupt entry has used that frame yet.
  bool FCWAIFrameStacked = false;
  TOnDemandWindowSlot<ICPUWindow> FCPUWnd;
  ICPUWindowFactory* FWindowFactory = nullptr;
};
