#include "MC6809Mod.h"

#include <string>
#include <utility>

#include "AddrDecoder.h"
#include "MachineClock.h"

using C = TMC6809Module;

namespace {
constexpr std::uint16_t VectorSWI3 = 0xFFF2, VectorSWI2 = 0xFFF4, VectorFIRQ = 0xFFF6,
                        VectorIRQ = 0xFFF8, VectorSWI = 0xFFFA, VectorNMI = 0xFFFC,
                        VectorReset = 0xFFFE;
constexpr std::uint8_t FullState = 0xFF;  // push/pull postbyte of every register
}  // namespace

// Tables.

#define MC6809_TABLE_ENTRY(op) t[0x##op & 0xFF] = [](C& c) { c.Opcode##op(); };

const std::array<C::THandler, 256> C::Page1Handlers = [] {
  std::array<THandler, 256> t;
  t.fill([](C& c) { c.IllegalOpcode(); });
  MC6809_PAGE1_OPCODES(MC6809_TABLE_ENTRY)
  t[0x10] = [](C& c) { c.FetchOpcode2(Page2Handlers); };
  t[0x11] = [](C& c) { c.FetchOpcode2(Page3Handlers); };
  return t;
}();

const std::array<C::THandler, 256> C::Page2Handlers = [] {
  std::array<THandler, 256> t;
  t.fill([](C& c) { c.IllegalPrefixedOpcode(); });
  MC6809_PAGE2_OPCODES(MC6809_TABLE_ENTRY)
  t[0x10] = t[0x11] = [](C& c) { c.RepeatedPrefix(Page2Handlers); };
  return t;
}();

const std::array<C::THandler, 256> C::Page3Handlers = [] {
  std::array<THandler, 256> t;
  t.fill([](C& c) { c.IllegalPrefixedOpcode(); });
  MC6809_PAGE3_OPCODES(MC6809_TABLE_ENTRY)
  t[0x10] = t[0x11] = [](C& c) { c.RepeatedPrefix(Page3Handlers); };
  return t;
}();

#undef MC6809_TABLE_ENTRY

// Life cycle and the device interface.

TMC6809Module::TMC6809Module(TComponent* owner)
    : TMemoryModule(owner),
      FCPUWnd(
          [this]() -> std::unique_ptr<ICPUWindow> {
            if (!FWindowFactory) return nullptr;
            return FWindowFactory->CreateCPUWindow(GetAddressDecoder(), this);
          },
          // An open window is served after every step.
          [this] { UpdateServiceDue(); }) {
  FBaseAddress = 0;
  FNumOfBytes = 0;
  FIRQSources.reserve(8);
  FFIRQSources.reserve(8);
  FNMISources.reserve(8);
}

TMC6809Module::~TMC6809Module() { FCPUWnd.Destroy(); }

std::uint8_t TMC6809Module::GetValue(std::uint16_t, bool) { return 0xFF; }
void TMC6809Module::SetValue(std::uint16_t, std::uint8_t) {}

void TMC6809Module::Loaded() {
  TMemoryModule::Loaded();
  Reset();
}

void TMC6809Module::Reset() {
  FNMIPending = false;
  FNMIArmed = false;
  SetRegDP(0);
  SetFlagI(true);
  SetFlagF(true);
  if (FBus) SetRegPC(Read16(VectorReset));
  FWaiting = false;
  FWaitKind = TWait::None;
  FSyncStep = 0;
  FSyncSource = 0;
  FCWAIFrameStacked = false;
  UpdateServiceDue();
}

void TMC6809Module::SetIRQInput(TMemoryModule* source, std::uint16_t sourceLine,
                                std::uint16_t input, bool level) {
  std::vector<TSourceLevel>* sources;
  std::uint8_t* stored;
  switch (input) {
    case iiIRQ: sources = &FIRQSources, stored = &IRQInputLevel; break;
    case iiFIRQ: sources = &FFIRQSources, stored = &FIRQInputLevel; break;
    case iiNMI: sources = &FNMISources, stored = &NMIInputLevel; break;
    default: return;
  }
  bool all = true, found = false;
  for (TSourceLevel& entry : *sources) {
    if (entry.Source == source && entry.Line == sourceLine) {
      // A line sending its level again leaves the combined level as it was.
      if (entry.Level == level) return;
      entry.Level = level;
      found = true;
    }
    all = all && entry.Level;
  }
  if (!found) {
    sources->push_back({source, sourceLine, level});
    all = all && level;
  }
  const std::uint8_t combined = all ? 1 : 0;
  if (combined == *stored) return;
  *stored = combined;
  if (input == iiNMI && combined == 0) FNMIPending = true;
  UpdateServiceDue();
  if (!FCPUWnd) return;
  if (input == iiIRQ)
    FCPUWnd->UpdateIRQInput(combined);
  else if (input == iiFIRQ)
    FCPUWnd->UpdateFIRQInput(combined);
  else
    FCPUWnd->UpdateNMIInput(combined);
}

// Register accessors.

void TMC6809Module::SetRegA(std::uint8_t value) {
  if (value == GetRegA()) return;
  RegD = std::uint16_t((RegD & 0x00FF) | (value << 8));
  if (FCPUWnd) FCPUWnd->UpdateRegA(value);
}
void TMC6809Module::SetRegB(std::uint8_t value) {
  if (value == GetRegB()) return;
  RegD = std::uint16_t((RegD & 0xFF00) | value);
  if (FCPUWnd) FCPUWnd->UpdateRegB(value);
}
void TMC6809Module::SetRegD(std::uint16_t value) {
  if (value == RegD) return;
  RegD = value;
  if (FCPUWnd) FCPUWnd->UpdateRegD(value);
}
void TMC6809Module::SetRegPC(std::uint16_t value) {
  if (value == RegPC) return;
  RegPC = value;
  if (FCPUWnd) FCPUWnd->UpdateRegPC(value);
}
void TMC6809Module::SetRegX(std::uint16_t value) {
  if (value == RegX) return;
  RegX = value;
  if (FCPUWnd) FCPUWnd->UpdateRegX(value);
}
void TMC6809Module::SetRegY(std::uint16_t value) {
  if (value == RegY) return;
  RegY = value;
  if (FCPUWnd) FCPUWnd->UpdateRegY(value);
}
void TMC6809Module::SetRegU(std::uint16_t value) {
  if (value == RegU) return;
  RegU = value;
  if (FCPUWnd) FCPUWnd->UpdateRegU(value);
}
void TMC6809Module::SetRegS(std::uint16_t value) {
  FNMIArmed = true;
  if (value == RegS) return;
  RegS = value;
  if (FCPUWnd) FCPUWnd->UpdateRegS(value);
}
void TMC6809Module::SetRegDP(std::uint8_t value) {
  if (value == RegDP) return;
  RegDP = value;
  if (FCPUWnd) FCPUWnd->UpdateRegDP(value);
}
void TMC6809Module::SetRegCC(std::uint8_t value) {
  if (value == RegCC) return;
  RegCC = value;
  if (FCPUWnd) FCPUWnd->UpdateRegCC(value);
}

// Processor window.

void TMC6809Module::ShowStateWnd(IMenuItem* item) { FCPUWnd.Show(item); }
void TMC6809Module::CloseStateWnd() { FCPUWnd.Hide(); }
void TMC6809Module::StateWndClosed() {
  FCPUWnd.Release();
  UpdateServiceDue();
}

// Bus access.

[[gnu::always_inline]] inline std::uint8_t C::Read(std::uint16_t address) {
  return FBus->GetValue(FBusTables, address, false);
}
[[gnu::always_inline]] inline void C::Write(std::uint16_t address, std::uint8_t value) {
  FBus->SetValue(FBusTables, address, value);
}
[[gnu::always_inline]] inline std::uint16_t C::Read16(std::uint16_t address) {
  return FBus->GetWord(FBusTables, address);
}
[[gnu::always_inline]] inline void C::Write16(std::uint16_t address, std::uint16_t value) {
  FBus->SetWord(FBusTables, address, value);
}
[[gnu::always_inline]] inline void C::Stack16(std::uint16_t address, std::uint16_t value) {
  FBus->SetWord<true>(FBusTables, address, value);
}
[[gnu::always_inline]] inline std::uint8_t C::Fetch() { return Read(RegPC++); }
// No device sees the PC, so it may move on after both bytes.
[[gnu::always_inline]] inline std::uint16_t C::Fetch16() {
  const std::uint16_t value = Read16(RegPC);
  RegPC = std::uint16_t(RegPC + 2);
  return value;
}
[[gnu::always_inline]] inline void C::FetchOperand16(std::uint8_t& high, std::uint8_t& low) {
  const std::uint16_t value = Fetch16();
  high = std::uint8_t(value >> 8);
  low = std::uint8_t(value);
}

// Kept out of the handlers so that building the text costs them nothing.
void TMC6809Module::ReportError(std::uint16_t address, const char* before, unsigned code,
                                int digits, const char* after) {
  std::string text = "Prozessorfehler bei Adresse $" + Hex4(address) + before;
  if (digits == 2) text += Hex2(std::uint8_t(code));
  if (digits == 4) text += Hex4(std::uint16_t(code));
  FBus->ShowMessage(text + after);
}

// The step.

std::uint8_t TMC6809Module::RunSlowly() {
  if (!FBus) return 0;
  return FCPUWnd ? StepReported() : Step();
}

void TMC6809Module::AddressDecoderChanged() {
  FBus = GetAddressDecoder();
  FBusTables = FBus ? FBus->GetTables() : TBusTables{};
  UpdateServiceDue();
}

std::uint8_t TMC6809Module::Step() {
  InstructionCycles = 1;
  if (FServiceDue && ServeWaitOrInterrupt()) return InstructionCycles;
  return Execute();
}

// The handlers write the registers directly; an open window hears of each register that the
// step changed, once.
std::uint8_t TMC6809Module::StepReported() {
  const std::uint16_t d = RegD, pc = RegPC, x = RegX, y = RegY, u = RegU, s = RegS;
  const std::uint8_t dp = RegDP, cc = RegCC;
  const std::uint8_t cycles = Step();
  ICPUWindow* w = FCPUWnd.Get();
  if (!w) return cycles;
  if (RegD != d) {
    const bool a = (RegD ^ d) & 0xFF00, b = (RegD ^ d) & 0x00FF;
    if (a && b)
      w->UpdateRegD(RegD);
    else if (a)
      w->UpdateRegA(GetRegA());
    else
      w->UpdateRegB(GetRegB());
  }
  if (RegPC != pc) w->UpdateRegPC(RegPC);
  if (RegX != x) w->UpdateRegX(RegX);
  if (RegY != y) w->UpdateRegY(RegY);
  if (RegU != u) w->UpdateRegU(RegU);
  if (RegS != s) w->UpdateRegS(RegS);
  if (RegDP != dp) w->UpdateRegDP(RegDP);
  if (RegCC != cc) w->UpdateRegCC(RegCC);
  return cycles;
}

bool TMC6809Module::ServeWaitOrInterrupt() {
  const bool served = ServeWaitOrInterruptNow();
  UpdateServiceDue();
  return served;
}

bool TMC6809Module::ServeWaitOrInterruptNow() {
  // A PC moved from outside ends the wait, so the interrupts are tested again.
  if (FWaiting && RegPC != FWaitPC) LeaveWait();
  if (!FWaiting) return TakeInterrupt();
  if (FWaitKind == TWait::Sync) {
    SyncWaitStep();
    return true;
  }
  // CWAI waits until an interrupt is actually served, however often a request comes and goes.
  FWaiting = false;
  if (TakeInterrupt()) return true;
  FWaiting = true;
  return true;
}

std::uint16_t TMC6809Module::ServableInterrupt() const {
  if (FNMIArmed && FNMIPending) return iiNMI;
  if (!FIRQInputLevel && !(RegCC & FlagF)) return iiFIRQ;
  if (!IRQInputLevel && !(RegCC & FlagI)) return iiIRQ;
  return 0;
}

bool TMC6809Module::TakeInterrupt() {
  switch (ServableInterrupt()) {
    case iiNMI: ExecuteNMI(); return true;
    case iiFIRQ: ExecuteFIRQ(); return true;
    case iiIRQ: ExecuteIRQ(); return true;
    default: return false;
  }
}

void TMC6809Module::EnterWait(TWait kind, std::uint16_t at) {
  FWaiting = true;
  FServiceDue = true;
  FWaitKind = kind;
  FWaitPC = at;
  RegPC = at;
}

void TMC6809Module::LeaveWait() {
  FWaiting = false;
  FWaitKind = TWait::None;
  FSyncStep = 0;
  FSyncSource = 0;
  FCWAIFrameStacked = false;
}

// One waiting step of SYNC (1 E cycle): a request must be held for three steps; a masked
// one ends the wait without an interrupt.
void TMC6809Module::SyncWaitStep() {
  bool stay;
  if (FSyncStep == 0) {
    std::uint16_t source = 0;
    bool masked = false;
    if (FNMIPending)
      source = iiNMI, masked = !FNMIArmed;
    else if (!FIRQInputLevel)
      source = iiFIRQ, masked = RegCC & FlagF;
    else if (!IRQInputLevel)
      source = iiIRQ, masked = RegCC & FlagI;
    stay = !masked;
    if (source && !masked) FSyncSource = source, FSyncStep = 1;
  } else {
    bool held;
    if (FSyncSource == iiNMI)
      held = FNMIPending && FNMIArmed;
    else if (FSyncSource == iiFIRQ)
      held = !FIRQInputLevel && !(RegCC & FlagF);
    else
      held = !IRQInputLevel && !(RegCC & FlagI);
    stay = held && ++FSyncStep < 3;
  }
  if (stay) return;
  const std::uint16_t next = std::uint16_t(FWaitPC + 1);
  LeaveWait();
  RegPC = next;
}

// Interrupt entries.

bool TMC6809Module::EntryMustPush() { return !std::exchange(FCWAIFrameStacked, false); }

void TMC6809Module::ExecuteNMI() {
  RegCC |= FlagE;
  if (EntryMustPush()) PushRegisters<TReg16::S>(FullState);
  FNMIPending = false;
  RegCC |= FlagI | FlagF;
  RegPC = Read16(VectorNMI);
  InstructionCycles += 18;
}

void TMC6809Module::ExecuteFIRQ() {
  RegCC &= ~FlagE;
  if (EntryMustPush()) PushRegisters<TReg16::S>(0x81);  // PC, CC
  RegCC |= FlagI | FlagF;
  RegPC = Read16(VectorFIRQ);
  InstructionCycles += 9;
}

void TMC6809Module::ExecuteIRQ() {
  RegCC |= FlagE;
  if (EntryMustPush()) PushRegisters<TReg16::S>(FullState);
  RegCC |= FlagI;
  RegPC = Read16(VectorIRQ);
  InstructionCycles += 18;
}

// SWI 19, SWI2 and SWI3 20 E cycles (the prefix counts one).
void TMC6809Module::SoftwareInterrupt(std::uint16_t vector, bool maskInterrupts) {
  RegCC |= FlagE;
  PushRegisters<TReg16::S>(FullState);
  if (maskInterrupts) RegCC |= FlagI | FlagF;
  RegPC = Read16(vector);
  InstructionCycles += 18;
}

// Dispatch and illegal opcodes.

// A run of prefixes costs 1 E cycle each; the first prefix chooses the page.
[[gnu::always_inline]] inline void C::FetchOpcode2(const std::array<THandler, 256>& page) {
  PrefixedOpcodeByte = Fetch();
  ++InstructionCycles;
  page[PrefixedOpcodeByte](*this);
}

// A memory full of prefixes would never end the step, so a run ends it after MaxPrefixCycles
// and the next step starts at the prefix.
void TMC6809Module::RepeatedPrefix(const std::array<THandler, 256>& page) {
  constexpr std::uint8_t MaxPrefixCycles = 200;
  if (InstructionCycles >= MaxPrefixCycles) {
    --RegPC;
    --InstructionCycles;
    return;
  }
  ReportError(std::uint16_t(RegPC - 1), ": Opcode $", PrefixedOpcodeByte, 2,
              " folgt direkt auf Opcode $10 oder $11;");
  FetchOpcode2(page);
}

void TMC6809Module::IllegalOpcode() {
  ReportError(std::uint16_t(RegPC - 1), ": $", OpcodeByte, 2, " ist ungültiger Opcode;");
}

void TMC6809Module::IllegalPrefixedOpcode() {
  ReportError(std::uint16_t(RegPC - 1), ": $", unsigned(OpcodeByte << 8 | PrefixedOpcodeByte), 4,
              " ist ungültiger Opcode;");
}

// Addressing modes.

template <C::TMode M>
[[gnu::always_inline]] inline bool C::FormAddress() {
  if constexpr (M == TMode::Direct) {
    OperandByte1 = Fetch();
    EffectiveAddress = std::uint16_t((RegDP << 8) | OperandByte1);
  } else if constexpr (M == TMode::Extended) {
    FetchOperand16(OperandByte1, OperandByte2);
    EffectiveAddress = std::uint16_t((OperandByte1 << 8) | OperandByte2);
  } else {
    static_assert(M == TMode::Indexed);
    return CalcOperandAddr();
  }
  return true;
}

template <C::TMode M>
[[gnu::always_inline]] inline bool C::ReadOperand8(std::uint8_t& value) {
  if constexpr (M == TMode::Immediate) {
    value = OperandByte1 = Fetch();
  } else {
    if (!FormAddress<M>()) return false;
    value = Read(EffectiveAddress);
  }
  return true;
}

template <C::TMode M>
[[gnu::always_inline]] inline bool C::ReadOperand16(std::uint16_t& value) {
  if constexpr (M == TMode::Immediate) {
    FetchOperand16(OperandByte1, OperandByte2);
    value = std::uint16_t((OperandByte1 << 8) | OperandByte2);
  } else {
    if (!FormAddress<M>()) return false;
    value = Read16(EffectiveAddress);
  }
  return true;
}

// Run has counted 1 already (the prefix on pages 2 and 3 counts one more), and
// CalcOperandAddr the indexed extras.
template <C::TMode M>
inline void C::AddCycles(int extra) {
  constexpr int base = M == TMode::Immediate ? 2 : M == TMode::Extended ? 5 : 4;
  InstructionCycles = std::uint8_t(InstructionCycles + base + extra - 1);
}

constexpr bool TMC6809Module::VerifyPostbyte(std::uint8_t postbyte) {
  if (!(postbyte & 0x80)) return true;
  constexpr std::uint16_t invalidDirect = 1u << 0x7 | 1u << 0xA | 1u << 0xE | 1u << 0xF;
  constexpr std::uint16_t invalidIndirect =
      1u << 0x0 | 1u << 0x2 | 1u << 0x7 | 1u << 0xA | 1u << 0xE;
  const std::uint16_t invalid = postbyte & 0x10 ? invalidIndirect : invalidDirect;
  return !(invalid >> (postbyte & 0x0F) & 1);
}

// Selected by bits 6-5 of an indexed postbyte.
template <std::uint8_t P>
[[gnu::always_inline]] inline std::uint16_t& C::IndexRegister() {
  constexpr unsigned selected = P >> 5 & 3;
  if constexpr (selected == 0) return RegX;
  if constexpr (selected == 1) return RegY;
  if constexpr (selected == 2) return RegU;
  if constexpr (selected == 3) return RegS;
}

[[gnu::always_inline]] inline bool C::CalcOperandAddr() {
  OperandByte1 = Fetch();
  return IndexedModes[OperandByte1](*this);
}

bool TMC6809Module::InvalidPostbyte() {
  ReportError(std::uint16_t(RegPC - 1), ": $", OperandByte1, 2, " ist ungültiges Postbyte;");
  ++InstructionCycles;
  return false;
}

// Indexed extras: MC6809 data sheet, indexed addressing postbyte table.
template <std::uint8_t P>
[[gnu::always_inline]] inline bool C::IndexedAddress() {
  static_assert(VerifyPostbyte(P));
  std::uint16_t& reg = IndexRegister<P>();
  if constexpr (!(P & 0x80)) {
    constexpr int offset = (P & 0x1F) - (P & 0x10 ? 32 : 0);
    EffectiveAddress = std::uint16_t(reg + offset);
    ++InstructionCycles;
    return true;
  } else {
    constexpr unsigned mode = P & 0x0F;
    // ,R+ ,R++ ,-R ,--R
    constexpr int step = (mode & 1 ? 2 : 1) * (mode & 2 ? -1 : 1);
    std::uint16_t address;
    int extra;
    if constexpr (mode <= 0x1) {
      address = reg;
      reg = std::uint16_t(reg + step);
      if constexpr ((P >> 5 & 3) == 3) FNMIArmed = true;
      extra = 2 + (P & 1);
    } else if constexpr (mode <= 0x3) {
      reg = std::uint16_t(reg + step);
      if constexpr ((P >> 5 & 3) == 3) FNMIArmed = true;
      address = reg;
      extra = 2 + (P & 1);
    } else if constexpr (mode == 0x4) {
      address = reg;
      extra = 0;
    } else if constexpr (mode == 0x5) {
      address = std::uint16_t(reg + std::int8_t(GetRegB()));
      extra = 1;
    } else if constexpr (mode == 0x6) {
      address = std::uint16_t(reg + std::int8_t(GetRegA()));
      extra = 1;
    } else if constexpr (mode == 0x8) {
      OperandByte2 = Fetch();
      address = std::uint16_t(reg + std::int8_t(OperandByte2));
      extra = 1;
    } else if constexpr (mode == 0x9) {
      FetchOperand16(OperandByte2, OperandByte3);
      address = std::uint16_t(reg + (OperandByte2 << 8 | OperandByte3));
      extra = 4;
    } else if constexpr (mode == 0xB) {
      address = std::uint16_t(reg + RegD);
      extra = 4;
    } else if constexpr (mode == 0xC) {
      OperandByte2 = Fetch();
      address = std::uint16_t(RegPC + std::int8_t(OperandByte2));
      extra = 1;
    } else if constexpr (mode == 0xD) {
      FetchOperand16(OperandByte2, OperandByte3);
      address = std::uint16_t(RegPC + (OperandByte2 << 8 | OperandByte3));
      extra = 5;
    } else {
      static_assert(mode == 0xF);  // [d16]: the only valid form is indirect
      FetchOperand16(OperandByte2, OperandByte3);
      address = std::uint16_t(OperandByte2 << 8 | OperandByte3);
      extra = 2;
    }
    if constexpr (P & 0x10) {
      address = Read16(address);
      extra += 3;
    }
    EffectiveAddress = address;
    InstructionCycles = std::uint8_t(InstructionCycles + extra);
    return true;
  }
}

template <std::uint8_t P>
constexpr C::TIndexedMode C::IndexedModeFor() {
  if constexpr (VerifyPostbyte(P))
    return [](C& c) { return c.IndexedAddress<P>(); };
  else
    return [](C& c) { return c.InvalidPostbyte(); };
}

const std::array<C::TIndexedMode, 256> C::IndexedModes = [] {
  auto table = []<std::size_t... P>(std::index_sequence<P...>) {
    return std::array<TIndexedMode, 256>{IndexedModeFor<std::uint8_t(P)>()...};
  };
  return table(std::make_index_sequence<256>());
}();

// Registers by name.

template <C::TReg8 R>
[[gnu::always_inline]] inline std::uint8_t C::Get8() const {
  return R == TReg8::A ? GetRegA() : GetRegB();
}
template <C::TReg8 R>
[[gnu::always_inline]] inline void C::Set8(std::uint8_t value) {
  if constexpr (R == TReg8::A)
    RegD = std::uint16_t((RegD & 0x00FF) | (value << 8));
  else
    RegD = std::uint16_t((RegD & 0xFF00) | value);
}
template <C::TReg16 R>
[[gnu::always_inline]] inline std::uint16_t C::Get16() const {
  if constexpr (R == TReg16::D)
    return RegD;
  else if constexpr (R == TReg16::X)
    return RegX;
  else if constexpr (R == TReg16::Y)
    return RegY;
  else if constexpr (R == TReg16::U)
    return RegU;
  else
    return RegS;
}
template <C::TReg16 R>
[[gnu::always_inline]] inline void C::Set16(std::uint16_t value) {
  if constexpr (R == TReg16::D)
    RegD = value;
  else if constexpr (R == TReg16::X)
    RegX = value;
  else if constexpr (R == TReg16::Y)
    RegY = value;
  else if constexpr (R == TReg16::U)
    RegU = value;
  else
    WriteS(value);
}

// Condition-code rules.

// N and Z of every byte, looked up: cheaper than working them out.
constexpr auto NZ8 = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned r = 0; r < 256; ++r)
    t[r] = std::uint8_t((r & 0x80 ? C::FlagN : 0) | (r == 0 ? C::FlagZ : 0));
  return t;
}();

inline void C::SetNZ8(std::uint8_t r, std::uint8_t clear, std::uint8_t set) {
  RegCC = std::uint8_t((RegCC & ~(FlagN | FlagZ | clear)) | NZ8[r] | set);
}
inline void C::SetNZ16(std::uint16_t r, std::uint8_t clear, std::uint8_t set) {
  RegCC = std::uint8_t((RegCC & ~(FlagN | FlagZ | clear)) | (r & 0x8000 ? FlagN : 0) |
                       (r == 0 ? FlagZ : 0) | set);
}

inline void C::SetFlagsForSum8(std::uint8_t a, std::uint8_t b, unsigned carry) {
  const unsigned r = unsigned(a) + b + carry;
  const unsigned h = (a ^ b ^ r) & 0x10 ? FlagH : 0;
  const unsigned v = (a ^ r) & (b ^ r) & 0x80 ? FlagV : 0;
  SetNZ8(std::uint8_t(r), FlagH | FlagV | FlagC, std::uint8_t(h | v | (r >> 8 & 1)));
}

inline void C::SetFlagsForDifference8(std::uint8_t a, std::uint8_t b, unsigned borrow) {
  UndefineFlagH();
  const unsigned r = unsigned(a) - b - borrow;
  const unsigned v = (a ^ b) & (a ^ r) & 0x80 ? FlagV : 0;
  SetNZ8(std::uint8_t(r), FlagV | FlagC, std::uint8_t(v | (r >> 8 & 1)));
}

inline void C::SetFlagsForSum16(std::uint16_t a, std::uint16_t b) {
  const unsigned r = unsigned(a) + b;
  const unsigned v = (a ^ r) & (b ^ r) & 0x8000 ? FlagV : 0;
  SetNZ16(std::uint16_t(r), FlagV | FlagC, std::uint8_t(v | (r >> 16 & 1)));
}

inline void C::SetFlagsForDifference16(std::uint16_t a, std::uint16_t b) {
  const unsigned r = unsigned(a) - b;
  const unsigned v = (a ^ b) & (a ^ r) & 0x8000 ? FlagV : 0;
  SetNZ16(std::uint16_t(r), FlagV | FlagC, std::uint8_t(v | (r >> 16 & 1)));
}

// LSL and ROL: V is bit 7 of the result XOR the bit shifted out.
inline void C::SetFlagsForShift(std::uint8_t r, unsigned out, bool overflow) {
  const std::uint8_t v = overflow ? ((r >> 7 ^ out) & 1 ? FlagV : 0) : 0;
  SetNZ8(r, FlagC | (overflow ? FlagV : 0), std::uint8_t(v | out));
}

[[gnu::always_inline]] inline void C::SetFlagsForNEG(std::uint8_t r) {
  UndefineFlagH();
  SetNZ8(r, FlagV | FlagC, std::uint8_t((r == 0x80 ? FlagV : 0) | (r != 0 ? FlagC : 0)));
}

void TMC6809Module::SetFlagsForMUL() {
  RegCC = std::uint8_t((RegCC & ~(FlagZ | FlagC)) | (RegD == 0 ? FlagZ : 0) |
                       (GetRegB() & 0x80 ? FlagC : 0));
}

void TMC6809Module::SetFlagsForSEX() {
  RegCC = std::uint8_t((RegCC & ~(FlagN | FlagZ)) | (GetRegA() != 0 ? FlagN : 0) |
                       (GetRegB() == 0 ? FlagZ : 0));
}

void TMC6809Module::SetFlagsForDAA(bool carry) { SetNZ8(GetRegA(), FlagV, carry ? FlagC : 0); }

// Operations.

inline std::uint8_t C::Sub8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForSUB8Bit(a, m);
  return std::uint8_t(a - m);
}
inline std::uint8_t C::Cmp8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForCMP8Bit(a, m);
  return a;
}
inline std::uint8_t C::Sbc8(std::uint8_t a, std::uint8_t m) {
  const unsigned c = RegCC & FlagC;
  SetFlagsForSBC(a, m);
  return std::uint8_t(a - m - c);
}
inline std::uint8_t C::And8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForAND(a & m);
  return a & m;
}
inline std::uint8_t C::Bit8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForBIT(a & m);
  return a;
}
inline std::uint8_t C::Ld8(std::uint8_t, std::uint8_t m) {
  SetFlagsForLD8Bit(m);
  return m;
}
inline std::uint8_t C::Eor8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForEOR(a ^ m);
  return a ^ m;
}
inline std::uint8_t C::Adc8(std::uint8_t a, std::uint8_t m) {
  const unsigned c = RegCC & FlagC;
  SetFlagsForADC(a, m);
  return std::uint8_t(a + m + c);
}
inline std::uint8_t C::Or8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForOR(a | m);
  return a | m;
}
inline std::uint8_t C::Add8(std::uint8_t a, std::uint8_t m) {
  SetFlagsForADD8Bit(a, m);
  return std::uint8_t(a + m);
}
inline std::uint16_t C::Sub16(std::uint16_t a, std::uint16_t m) {
  SetFlagsForSUB16Bit(a, m);
  return std::uint16_t(a - m);
}
inline std::uint16_t C::Add16(std::uint16_t a, std::uint16_t m) {
  SetFlagsForADD16Bit(a, m);
  return std::uint16_t(a + m);
}

inline std::uint8_t C::Neg(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(-m);
  SetFlagsForNEG(r);
  return r;
}
inline std::uint8_t C::Com(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(~m);
  SetFlagsForCOM(r);
  return r;
}
inline std::uint8_t C::Lsr(std::uint8_t m) {
  const std::uint8_t r = m >> 1;
  SetFlagsForLSR(r, m & 1);
  return r;
}
inline std::uint8_t C::Ror(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m >> 1 | (RegCC & FlagC) << 7);
  SetFlagsForROR(r, m & 1);
  return r;
}
inline std::uint8_t C::Asr(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m >> 1 | (m & 0x80));
  UndefineFlagH();
  SetFlagsForASR(r, m & 1);
  return r;
}
inline std::uint8_t C::Lsl(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m << 1);
  UndefineFlagH();
  SetFlagsForLSL(r, m >> 7);
  return r;
}
inline std::uint8_t C::Rol(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m << 1 | (RegCC & FlagC));
  SetFlagsForROL(r, m >> 7);
  return r;
}
inline std::uint8_t C::Dec(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m - 1);
  SetFlagsForDEC(r);
  return r;
}
inline std::uint8_t C::Inc(std::uint8_t m) {
  const std::uint8_t r = std::uint8_t(m + 1);
  SetFlagsForINC(r);
  return r;
}
inline std::uint8_t C::Tst(std::uint8_t m) {
  SetFlagsForTST(m);
  return m;
}
inline std::uint8_t C::Clr(std::uint8_t) {
  SetFlagsForCLR();
  return 0;
}

// Operation templates.

// Arithmetic rules see the old register value; logic and load rules the new one, which is
// the same value here.
template <C::TMode M, C::TReg8 R, C::TBinaryOp8 Op>
inline void C::Alu8() {
  std::uint8_t m;
  if (!ReadOperand8<M>(m)) return;
  Set8<R>((this->*Op)(Get8<R>(), m));
  AddCycles<M>(0);
}

template <C::TMode M, C::TReg8 R>
inline void C::Store8() {
  if (!FormAddress<M>()) return;
  Write(EffectiveAddress, Get8<R>());
  SetFlagsForST8Bit(Get8<R>());
  AddCycles<M>(0);
}

// SUBD and ADDD: 2 more than an 8-bit operation of the mode.
template <C::TMode M, C::TReg16 R, C::TBinaryOp16 Op>
inline void C::Alu16() {
  std::uint16_t m;
  if (!ReadOperand16<M>(m)) return;
  Set16<R>((this->*Op)(Get16<R>(), m));
  AddCycles<M>(2);
}

// Compares write nothing: CMPS must not arm NMI.
template <C::TMode M, C::TReg16 R>
inline void C::Compare16() {
  std::uint16_t m;
  if (!ReadOperand16<M>(m)) return;
  SetFlagsForCMP16Bit(Get16<R>(), m);
  AddCycles<M>(2);
}

template <C::TMode M, C::TReg16 R>
inline void C::Load16() {
  std::uint16_t m;
  if (!ReadOperand16<M>(m)) return;
  Set16<R>(m);
  SetFlagsForLD16Bit(m);
  AddCycles<M>(1);
}

template <C::TMode M, C::TReg16 R>
inline void C::Store16() {
  if (!FormAddress<M>()) return;
  Write16(EffectiveAddress, Get16<R>());
  SetFlagsForST16Bit(Get16<R>());
  AddCycles<M>(1);
}

// One read, one write to the same address; the flags stand even when the write is refused.
template <C::TMode M, C::TUnaryOp Op>
inline void C::ModifyMemory() {
  if (!FormAddress<M>()) return;
  const std::uint8_t m = Read(EffectiveAddress);
  Write(EffectiveAddress, (this->*Op)(m));
  AddCycles<M>(2);
}

template <C::TReg8 R, C::TUnaryOp Op>
inline void C::ModifyAccumulator() {
  Set8<R>((this->*Op)(Get8<R>()));
  ++InstructionCycles;
}

template <C::TMode M>
inline void C::TestMemory() {
  if (!FormAddress<M>()) return;
  SetFlagsForTST(Read(EffectiveAddress));
  AddCycles<M>(2);
}

template <C::TMode M>
inline void C::Jump() {
  if (!FormAddress<M>()) return;
  RegPC = EffectiveAddress;
  AddCycles<M>(-1);
}

inline void C::Call(std::uint16_t target) {
  const std::uint16_t s = std::uint16_t(RegS - 2);
  Stack16(s, RegPC);
  WriteS(s);
  RegPC = target;
}

template <C::TMode M>
inline void C::JumpToSubroutine() {
  if (!FormAddress<M>()) return;
  Call(EffectiveAddress);
  AddCycles<M>(3);
}

template <unsigned Cond>
inline bool C::Condition() const {
  const bool c = RegCC & FlagC, v = RegCC & FlagV, z = RegCC & FlagZ, n = RegCC & FlagN;
  switch (Cond) {
    case 0x0: return true;
    case 0x1: return false;
    case 0x2: return !c && !z;
    case 0x3: return c || z;
    case 0x4: return !c;
    case 0x5: return c;
    case 0x6: return !z;
    case 0x7: return z;
    case 0x8: return !v;
    case 0x9: return v;
    case 0xA: return !n;
    case 0xB: return n;
    case 0xC: return n == v;
    case 0xD: return n != v;
    case 0xE: return !z && n == v;
    default: return z || n != v;
  }
}

// 3 E cycles, taken or not.
template <unsigned Cond>
inline void C::Branch() {
  const std::int8_t offset = std::int8_t(OperandByte1 = Fetch());
  if (Condition<Cond>()) RegPC = std::uint16_t(RegPC + offset);
  InstructionCycles += 2;
}

// Page 2: 5 E cycles, 6 when taken.
template <unsigned Cond>
inline void C::LongBranch() {
  FetchOperand16(OperandByte1, OperandByte2);
  if (Condition<Cond>()) {
    RegPC = std::uint16_t(RegPC + (OperandByte1 << 8 | OperandByte2));
    ++InstructionCycles;
  }
  InstructionCycles += 3;
}

// LEAX and LEAY set Z; the register takes the address after any auto-increment.
template <C::TReg16 R, bool Flags>
inline void C::LoadEffectiveAddress() {
  if (!CalcOperandAddr()) return;
  Set16<R>(EffectiveAddress);
  if constexpr (Flags) SetFlagsForLEA(EffectiveAddress);
  InstructionCycles += 3;
}

// Postbyte bits 7..0: PC, the other stack pointer, Y, X, DP, B, A, CC; pushed from bit 7,
// 16-bit registers low byte first. Returns the bytes moved.
template <C::TReg16 SP>
inline std::uint8_t C::PushRegisters(std::uint8_t mask) {
  constexpr TReg16 Other = SP == TReg16::S ? TReg16::U : TReg16::S;
  std::uint16_t sp = Get16<SP>();
  const std::uint16_t start = sp;
  auto push8 = [&](std::uint8_t value) __attribute__((always_inline)) { Write(--sp, value); };
  auto push16 = [&](std::uint16_t value) __attribute__((always_inline)) {
    sp = std::uint16_t(sp - 2);
    Stack16(sp, value);
  };
  if (mask & 0x80) push16(RegPC);
  if (mask & 0x40) push16(Get16<Other>());
  if (mask & 0x20) push16(RegY);
  if (mask & 0x10) push16(RegX);
  if (mask & 0x08) push8(RegDP);
  if (mask & 0x04) push8(GetRegB());
  if (mask & 0x02) push8(GetRegA());
  if (mask & 0x01) push8(RegCC);
  if (!mask) return 0;
  Set16<SP>(sp);
  return std::uint8_t(start - sp);
}

// Pulled from bit 0, 16-bit registers high byte first.
template <C::TReg16 SP>
inline std::uint8_t C::PullRegisters(std::uint8_t mask) {
  constexpr TReg16 Other = SP == TReg16::S ? TReg16::U : TReg16::S;
  std::uint16_t sp = Get16<SP>();
  const std::uint16_t start = sp;
  auto pull8 = [&]() __attribute__((always_inline)) { return Read(sp++); };
  auto pull16 = [&]() __attribute__((always_inline)) {
    const std::uint16_t value = Read16(sp);
    sp = std::uint16_t(sp + 2);
    return value;
  };
  if (mask & 0x01) RegCC = pull8();
  if (mask & 0x02) Set8<TReg8::A>(pull8());
  if (mask & 0x04) Set8<TReg8::B>(pull8());
  if (mask & 0x08) RegDP = pull8();
  if (mask & 0x10) RegX = pull16();
  if (mask & 0x20) RegY = pull16();
  if (mask & 0x40) Set16<Other>(pull16());
  if (mask & 0x80) RegPC = pull16();
  if (!mask) return 0;
  Set16<SP>(sp);
  return std::uint8_t(sp - start);
}

// 5 E cycles plus one per byte moved.
template <C::TReg16 SP>
inline void C::Push() {
  InstructionCycles =
      std::uint8_t(InstructionCycles + 4 + PushRegisters<SP>(OperandByte1 = Fetch()));
}
template <C::TReg16 SP>
inline void C::Pull() {
  InstructionCycles =
      std::uint8_t(InstructionCycles + 4 + PullRegisters<SP>(OperandByte1 = Fetch()));
}

// EXG/TFR register codes: 0 D, 1 X, 2 Y, 3 U, 4 S, 5 PC, 8 A, 9 B, A CC, B DP.
constexpr bool TMC6809Module::IsTransferRegister(std::uint8_t code) { return 0x0F3F >> code & 1; }

[[gnu::always_inline]] inline std::uint16_t C::ReadTransferRegister(std::uint8_t code) const {
  switch (code) {
    case 0x0: return RegD;
    case 0x1: return RegX;
    case 0x2: return RegY;
    case 0x3: return RegU;
    case 0x4: return RegS;
    case 0x5: return RegPC;
    case 0x8: return GetRegA();
    case 0x9: return GetRegB();
    case 0xA: return RegCC;
    default: return RegDP;
  }
}

[[gnu::always_inline]] inline void C::WriteTransferRegister(std::uint8_t code,
                                                            std::uint16_t value) {
  switch (code) {
    case 0x0: RegD = value; break;
    case 0x1: RegX = value; break;
    case 0x2: RegY = value; break;
    case 0x3: RegU = value; break;
    case 0x4: WriteS(value); break;
    case 0x5: RegPC = value; break;
    case 0x8: Set8<TReg8::A>(std::uint8_t(value)); break;
    case 0x9: Set8<TReg8::B>(std::uint8_t(value)); break;
    case 0xA: RegCC = std::uint8_t(value); break;
    default: RegDP = std::uint8_t(value); break;
  }
}

// TFR 6, EXG 8 E cycles; 2 after an error.
template <bool Exchange>
inline void C::TransferRegisters() {
  const std::uint8_t postbyte = OperandByte1 = Fetch();
  const std::uint8_t source = postbyte >> 4, destination = postbyte & 0x0F;
  const char* error = nullptr;
  if ((source ^ destination) & 0x08)
    error = Exchange ? ": Quell- und Zielregister haben unterschiedliche Größe bei Befehl EXG;"
                     : ": Quell- und Zielregister haben unterschiedliche Größe bei Befehl TFR;";
  else if (!IsTransferRegister(source))
    error = Exchange ? ": Ungültiger Code für das Quellregister bei Befehl EXG;"
                     : ": Ungültiger Code für das Quellregister bei Befehl TFR;";
  else if (!IsTransferRegister(destination))
    error = Exchange ? ": Ungültiger Code für das Zielregister bei Befehl EXG;"
                     : ": Ungültiger Code für das Zielregister bei Befehl TFR;";
  if (error) [[unlikely]] {
    ReportError(std::uint16_t(RegPC - 1), error, 0, 0, "");
    ++InstructionCycles;
    return;
  }
  const std::uint16_t sourceValue = ReadTransferRegister(source);
  if constexpr (Exchange) {
    const std::uint16_t destinationValue = ReadTransferRegister(destination);
    WriteTransferRegister(destination, sourceValue);
    WriteTransferRegister(source, destinationValue);
  } else {
    WriteTransferRegister(destination, sourceValue);
  }
  InstructionCycles += Exchange ? 7 : 5;
}

// Named handlers.

// Instructions of their own.

void C::Opcode12() { ++InstructionCycles; }  // NOP

// SYNC, 4 E cycles; with no request present it waits, 1 E cycle per step.
void C::Opcode13() {
  if (!FNMIPending && FIRQInputLevel && IRQInputLevel)
    EnterWait(TWait::Sync, std::uint16_t(RegPC - 1));
  InstructionCycles += 3;
}

void C::Opcode16() {  // LBRA, 5 E cycles
  const std::uint16_t offset = Fetch16();
  RegPC = std::uint16_t(RegPC + offset);
  InstructionCycles += 4;
}

void C::Opcode17() {  // LBSR, 9 E cycles
  const std::uint16_t offset = Fetch16();
  Call(std::uint16_t(RegPC + offset));
  InstructionCycles += 8;
}

// DAA, 2 E cycles: both corrections are decided from A as it was.
void C::Opcode19() {
  const std::uint8_t a = GetRegA(), low = a & 0x0F, high = a & 0xF0;
  const bool lowCorrection = (RegCC & FlagH) || low > 9;
  const bool highCorrection = (RegCC & FlagC) || high > 0x90 || (high > 0x80 && low > 9);
  Set8<A>(std::uint8_t(a + (lowCorrection ? 0x06 : 0) + (highCorrection ? 0x60 : 0)));
  SetFlagsForDAA(highCorrection);
  ++InstructionCycles;
}

void C::Opcode1A() {  // ORCC, 3 E cycles
  RegCC |= OperandByte1 = Fetch();
  InstructionCycles += 2;
}

void C::Opcode1C() {  // ANDCC, 3 E cycles
  RegCC &= OperandByte1 = Fetch();
  InstructionCycles += 2;
}

void C::Opcode1D() {  // SEX, 2 E cycles
  Set8<A>(GetRegB() & 0x80 ? 0xFF : 0x00);
  SetFlagsForSEX();
  ++InstructionCycles;
}

void C::Opcode1E() { TransferRegisters<true>(); }   // EXG
void C::Opcode1F() { TransferRegisters<false>(); }  // TFR

void C::Opcode20() { Branch<0x0>(); }  // BRA
void C::Opcode21() { Branch<0x1>(); }  // BRN
void C::Opcode22() { Branch<0x2>(); }  // BHI
void C::Opcode23() { Branch<0x3>(); }  // BLS
void C::Opcode24() { Branch<0x4>(); }  // BCC
void C::Opcode25() { Branch<0x5>(); }  // BCS
void C::Opcode26() { Branch<0x6>(); }  // BNE
void C::Opcode27() { Branch<0x7>(); }  // BEQ
void C::Opcode28() { Branch<0x8>(); }  // BVC
void C::Opcode29() { Branch<0x9>(); }  // BVS
void C::Opcode2A() { Branch<0xA>(); }  // BPL
void C::Opcode2B() { Branch<0xB>(); }  // BMI
void C::Opcode2C() { Branch<0xC>(); }  // BGE
void C::Opcode2D() { Branch<0xD>(); }  // BLT
void C::Opcode2E() { Branch<0xE>(); }  // BGT
void C::Opcode2F() { Branch<0xF>(); }  // BLE

void C::Opcode30() { LoadEffectiveAddress<X, true>(); }   // LEAX
void C::Opcode31() { LoadEffectiveAddress<Y, true>(); }   // LEAY
void C::Opcode32() { LoadEffectiveAddress<S, false>(); }  // LEAS
void C::Opcode33() { LoadEffectiveAddress<U, false>(); }  // LEAU
void C::Opcode34() { Push<S>(); }                         // PSHS
void C::Opcode35() { Pull<S>(); }                         // PULS
void C::Opcode36() { Push<U>(); }                         // PSHU
void C::Opcode37() { Pull<U>(); }                         // PULU

void C::Opcode39() {  // RTS, 5 E cycles; PULS PC without the mask walk
  RegPC = Read16(RegS);
  WriteS(std::uint16_t(RegS + 2));
  InstructionCycles += 4;
}

void C::Opcode3A() {  // ABX, 3 E cycles
  RegX = std::uint16_t(RegX + GetRegB());
  InstructionCycles += 2;
}

// RTI: 6 E cycles, 15 when E of the pulled CC says the whole state was stacked.
void C::Opcode3B() {
  PullRegisters<S>(0x01);
  if (RegCC & FlagE) {
    PullRegisters<S>(0x7E);
    InstructionCycles += 9;
  }
  PullRegisters<S>(0x80);
  InstructionCycles += 5;
}

// CWAI, 20 E cycles: stacks the whole state, then waits (1 E cycle per step) until an
// interrupt is served; that entry uses the frame instead of pushing its own. With a request
// already there PC stays after the mask byte and the next step serves it.
void C::Opcode3C() {
  RegCC = std::uint8_t((RegCC & (OperandByte1 = Fetch())) | FlagE);
  PushRegisters<S>(FullState);
  EnterWait(TWait::Cwai, ServableInterrupt() ? RegPC : std::uint16_t(RegPC - 2));
  FCWAIFrameStacked = true;
  InstructionCycles += 19;
}

void C::Opcode3D() {  // MUL, 11 E cycles
  RegD = std::uint16_t(GetRegA() * GetRegB());
  SetFlagsForMUL();
  InstructionCycles += 10;
}

void C::Opcode3F() { SoftwareInterrupt(VectorSWI, true); }  // SWI

void C::Opcode00() { ModifyMemory<Dir, &C::Neg>(); }  // NEG
void C::Opcode03() { ModifyMemory<Dir, &C::Com>(); }  // COM
void C::Opcode04() { ModifyMemory<Dir, &C::Lsr>(); }  // LSR
void C::Opcode06() { ModifyMemory<Dir, &C::Ror>(); }  // ROR
void C::Opcode07() { ModifyMemory<Dir, &C::Asr>(); }  // ASR
void C::Opcode08() { ModifyMemory<Dir, &C::Lsl>(); }  // LSL
void C::Opcode09() { ModifyMemory<Dir, &C::Rol>(); }  // ROL
void C::Opcode0A() { ModifyMemory<Dir, &C::Dec>(); }  // DEC
void C::Opcode0C() { ModifyMemory<Dir, &C::Inc>(); }  // INC
void C::Opcode0D() { TestMemory<Dir>(); }             // TST
void C::Opcode0E() { Jump<Dir>(); }                   // JMP
void C::Opcode0F() { ModifyMemory<Dir, &C::Clr>(); }  // CLR

void C::Opcode60() { ModifyMemory<Idx, &C::Neg>(); }  // NEG
void C::Opcode63() { ModifyMemory<Idx, &C::Com>(); }  // COM
void C::Opcode64() { ModifyMemory<Idx, &C::Lsr>(); }  // LSR
void C::Opcode66() { ModifyMemory<Idx, &C::Ror>(); }  // ROR
void C::Opcode67() { ModifyMemory<Idx, &C::Asr>(); }  // ASR
void C::Opcode68() { ModifyMemory<Idx, &C::Lsl>(); }  // LSL
void C::Opcode69() { ModifyMemory<Idx, &C::Rol>(); }  // ROL
void C::Opcode6A() { ModifyMemory<Idx, &C::Dec>(); }  // DEC
void C::Opcode6C() { ModifyMemory<Idx, &C::Inc>(); }  // INC
void C::Opcode6D() { TestMemory<Idx>(); }             // TST
void C::Opcode6E() { Jump<Idx>(); }                   // JMP
void C::Opcode6F() { ModifyMemory<Idx, &C::Clr>(); }  // CLR

void C::Opcode70() { ModifyMemory<Ext, &C::Neg>(); }  // NEG
void C::Opcode73() { ModifyMemory<Ext, &C::Com>(); }  // COM
void C::Opcode74() { ModifyMemory<Ext, &C::Lsr>(); }  // LSR
void C::Opcode76() { ModifyMemory<Ext, &C::Ror>(); }  // ROR
void C::Opcode77() { ModifyMemory<Ext, &C::Asr>(); }  // ASR
void C::Opcode78() { ModifyMemory<Ext, &C::Lsl>(); }  // LSL
void C::Opcode79() { ModifyMemory<Ext, &C::Rol>(); }  // ROL
void C::Opcode7A() { ModifyMemory<Ext, &C::Dec>(); }  // DEC
void C::Opcode7C() { ModifyMemory<Ext, &C::Inc>(); }  // INC
void C::Opcode7D() { TestMemory<Ext>(); }             // TST
void C::Opcode7E() { Jump<Ext>(); }                   // JMP
void C::Opcode7F() { ModifyMemory<Ext, &C::Clr>(); }  // CLR

void C::Opcode40() { ModifyAccumulator<A, &C::Neg>(); }  // NEGA
void C::Opcode43() { ModifyAccumulator<A, &C::Com>(); }  // COMA
void C::Opcode44() { ModifyAccumulator<A, &C::Lsr>(); }  // LSRA
void C::Opcode46() { ModifyAccumulator<A, &C::Ror>(); }  // RORA
void C::Opcode47() { ModifyAccumulator<A, &C::Asr>(); }  // ASRA
void C::Opcode48() { ModifyAccumulator<A, &C::Lsl>(); }  // LSLA
void C::Opcode49() { ModifyAccumulator<A, &C::Rol>(); }  // ROLA
void C::Opcode4A() { ModifyAccumulator<A, &C::Dec>(); }  // DECA
void C::Opcode4C() { ModifyAccumulator<A, &C::Inc>(); }  // INCA
void C::Opcode4D() { ModifyAccumulator<A, &C::Tst>(); }  // TSTA
void C::Opcode4F() { ModifyAccumulator<A, &C::Clr>(); }  // CLRA

void C::Opcode50() { ModifyAccumulator<B, &C::Neg>(); }  // NEGB
void C::Opcode53() { ModifyAccumulator<B, &C::Com>(); }  // COMB
void C::Opcode54() { ModifyAccumulator<B, &C::Lsr>(); }  // LSRB
void C::Opcode56() { ModifyAccumulator<B, &C::Ror>(); }  // RORB
void C::Opcode57() { ModifyAccumulator<B, &C::Asr>(); }  // ASRB
void C::Opcode58() { ModifyAccumulator<B, &C::Lsl>(); }  // LSLB
void C::Opcode59() { ModifyAccumulator<B, &C::Rol>(); }  // ROLB
void C::Opcode5A() { ModifyAccumulator<B, &C::Dec>(); }  // DECB
void C::Opcode5C() { ModifyAccumulator<B, &C::Inc>(); }  // INCB
void C::Opcode5D() { ModifyAccumulator<B, &C::Tst>(); }  // TSTB
void C::Opcode5F() { ModifyAccumulator<B, &C::Clr>(); }  // CLRB

void C::Opcode8D() {  // BSR, 7 E cycles
  const std::int8_t offset = std::int8_t(OperandByte1 = Fetch());
  Call(std::uint16_t(RegPC + offset));
  InstructionCycles += 6;
}

void C::Opcode80() { Alu8<Imm, A, &C::Sub8>(); }    // SUBA
void C::Opcode81() { Alu8<Imm, A, &C::Cmp8>(); }    // CMPA
void C::Opcode82() { Alu8<Imm, A, &C::Sbc8>(); }    // SBCA
void C::Opcode83() { Alu16<Imm, D, &C::Sub16>(); }  // SUBD
void C::Opcode84() { Alu8<Imm, A, &C::And8>(); }    // ANDA
void C::Opcode85() { Alu8<Imm, A, &C::Bit8>(); }    // BITA
void C::Opcode86() { Alu8<Imm, A, &C::Ld8>(); }     // LDA
void C::Opcode88() { Alu8<Imm, A, &C::Eor8>(); }    // EORA
void C::Opcode89() { Alu8<Imm, A, &C::Adc8>(); }    // ADCA
void C::Opcode8A() { Alu8<Imm, A, &C::Or8>(); }     // ORA
void C::Opcode8B() { Alu8<Imm, A, &C::Add8>(); }    // ADDA
void C::Opcode8C() { Compare16<Imm, X>(); }         // CMPX
void C::Opcode8E() { Load16<Imm, X>(); }            // LDX

void C::Opcode90() { Alu8<Dir, A, &C::Sub8>(); }    // SUBA
void C::Opcode91() { Alu8<Dir, A, &C::Cmp8>(); }    // CMPA
void C::Opcode92() { Alu8<Dir, A, &C::Sbc8>(); }    // SBCA
void C::Opcode93() { Alu16<Dir, D, &C::Sub16>(); }  // SUBD
void C::Opcode94() { Alu8<Dir, A, &C::And8>(); }    // ANDA
void C::Opcode95() { Alu8<Dir, A, &C::Bit8>(); }    // BITA
void C::Opcode96() { Alu8<Dir, A, &C::Ld8>(); }     // LDA
void C::Opcode97() { Store8<Dir, A>(); }            // STA
void C::Opcode98() { Alu8<Dir, A, &C::Eor8>(); }    // EORA
void C::Opcode99() { Alu8<Dir, A, &C::Adc8>(); }    // ADCA
void C::Opcode9A() { Alu8<Dir, A, &C::Or8>(); }     // ORA
void C::Opcode9B() { Alu8<Dir, A, &C::Add8>(); }    // ADDA
void C::Opcode9C() { Compare16<Dir, X>(); }         // CMPX
void C::Opcode9D() { JumpToSubroutine<Dir>(); }     // JSR
void C::Opcode9E() { Load16<Dir, X>(); }            // LDX
void C::Opcode9F() { Store16<Dir, X>(); }           // STX

void C::OpcodeA0() { Alu8<Idx, A, &C::Sub8>(); }    // SUBA
void C::OpcodeA1() { Alu8<Idx, A, &C::Cmp8>(); }    // CMPA
void C::OpcodeA2() { Alu8<Idx, A, &C::Sbc8>(); }    // SBCA
void C::OpcodeA3() { Alu16<Idx, D, &C::Sub16>(); }  // SUBD
void C::OpcodeA4() { Alu8<Idx, A, &C::And8>(); }    // ANDA
void C::OpcodeA5() { Alu8<Idx, A, &C::Bit8>(); }    // BITA
void C::OpcodeA6() { Alu8<Idx, A, &C::Ld8>(); }     // LDA
void C::OpcodeA7() { Store8<Idx, A>(); }            // STA
void C::OpcodeA8() { Alu8<Idx, A, &C::Eor8>(); }    // EORA
void C::OpcodeA9() { Alu8<Idx, A, &C::Adc8>(); }    // ADCA
void C::OpcodeAA() { Alu8<Idx, A, &C::Or8>(); }     // ORA
void C::OpcodeAB() { Alu8<Idx, A, &C::Add8>(); }    // ADDA
void C::OpcodeAC() { Compare16<Idx, X>(); }         // CMPX
void C::OpcodeAD() { JumpToSubroutine<Idx>(); }     // JSR
void C::OpcodeAE() { Load16<Idx, X>(); }            // LDX
void C::OpcodeAF() { Store16<Idx, X>(); }           // STX

void C::OpcodeB0() { Alu8<Ext, A, &C::Sub8>(); }    // SUBA
void C::OpcodeB1() { Alu8<Ext, A, &C::Cmp8>(); }    // CMPA
void C::OpcodeB2() { Alu8<Ext, A, &C::Sbc8>(); }    // SBCA
void C::OpcodeB3() { Alu16<Ext, D, &C::Sub16>(); }  // SUBD
void C::OpcodeB4() { Alu8<Ext, A, &C::And8>(); }    // ANDA
void C::OpcodeB5() { Alu8<Ext, A, &C::Bit8>(); }    // BITA
void C::OpcodeB6() { Alu8<Ext, A, &C::Ld8>(); }     // LDA
void C::OpcodeB7() { Store8<Ext, A>(); }            // STA
void C::OpcodeB8() { Alu8<Ext, A, &C::Eor8>(); }    // EORA
void C::OpcodeB9() { Alu8<Ext, A, &C::Adc8>(); }    // ADCA
void C::OpcodeBA() { Alu8<Ext, A, &C::Or8>(); }     // ORA
void C::OpcodeBB() { Alu8<Ext, A, &C::Add8>(); }    // ADDA
void C::OpcodeBC() { Compare16<Ext, X>(); }         // CMPX
void C::OpcodeBD() { JumpToSubroutine<Ext>(); }     // JSR
void C::OpcodeBE() { Load16<Ext, X>(); }            // LDX
void C::OpcodeBF() { Store16<Ext, X>(); }           // STX

void C::OpcodeC0() { Alu8<Imm, B, &C::Sub8>(); }    // SUBB
void C::OpcodeC1() { Alu8<Imm, B, &C::Cmp8>(); }    // CMPB
void C::OpcodeC2() { Alu8<Imm, B, &C::Sbc8>(); }    // SBCB
void C::OpcodeC3() { Alu16<Imm, D, &C::Add16>(); }  // ADDD
void C::OpcodeC4() { Alu8<Imm, B, &C::And8>(); }    // ANDB
void C::OpcodeC5() { Alu8<Imm, B, &C::Bit8>(); }    // BITB
void C::OpcodeC6() { Alu8<Imm, B, &C::Ld8>(); }     // LDB
void C::OpcodeC8() { Alu8<Imm, B, &C::Eor8>(); }    // EORB
void C::OpcodeC9() { Alu8<Imm, B, &C::Adc8>(); }    // ADCB
void C::OpcodeCA() { Alu8<Imm, B, &C::Or8>(); }     // ORB
void C::OpcodeCB() { Alu8<Imm, B, &C::Add8>(); }    // ADDB
void C::OpcodeCC() { Load16<Imm, D>(); }            // LDD
void C::OpcodeCE() { Load16<Imm, U>(); }            // LDU

void C::OpcodeD0() { Alu8<Dir, B, &C::Sub8>(); }    // SUBB
void C::OpcodeD1() { Alu8<Dir, B, &C::Cmp8>(); }    // CMPB
void C::OpcodeD2() { Alu8<Dir, B, &C::Sbc8>(); }    // SBCB
void C::OpcodeD3() { Alu16<Dir, D, &C::Add16>(); }  // ADDD
void C::OpcodeD4() { Alu8<Dir, B, &C::And8>(); }    // ANDB
void C::OpcodeD5() { Alu8<Dir, B, &C::Bit8>(); }    // BITB
void C::OpcodeD6() { Alu8<Dir, B, &C::Ld8>(); }     // LDB
void C::OpcodeD7() { Store8<Dir, B>(); }            // STB
void C::OpcodeD8() { Alu8<Dir, B, &C::Eor8>(); }    // EORB
void C::OpcodeD9() { Alu8<Dir, B, &C::Adc8>(); }    // ADCB
void C::OpcodeDA() { Alu8<Dir, B, &C::Or8>(); }     // ORB
void C::OpcodeDB() { Alu8<Dir, B, &C::Add8>(); }    // ADDB
void C::OpcodeDC() { Load16<Dir, D>(); }            // LDD
void C::OpcodeDD() { Store16<Dir, D>(); }           // STD
void C::OpcodeDE() { Load16<Dir, U>(); }            // LDU
void C::OpcodeDF() { Store16<Dir, U>(); }           // STU

void C::OpcodeE0() { Alu8<Idx, B, &C::Sub8>(); }    // SUBB
void C::OpcodeE1() { Alu8<Idx, B, &C::Cmp8>(); }    // CMPB
void C::OpcodeE2() { Alu8<Idx, B, &C::Sbc8>(); }    // SBCB
void C::OpcodeE3() { Alu16<Idx, D, &C::Add16>(); }  // ADDD
void C::OpcodeE4() { Alu8<Idx, B, &C::And8>(); }    // ANDB
void C::OpcodeE5() { Alu8<Idx, B, &C::Bit8>(); }    // BITB
void C::OpcodeE6() { Alu8<Idx, B, &C::Ld8>(); }     // LDB
void C::OpcodeE7() { Store8<Idx, B>(); }            // STB
void C::OpcodeE8() { Alu8<Idx, B, &C::Eor8>(); }    // EORB
void C::OpcodeE9() { Alu8<Idx, B, &C::Adc8>(); }    // ADCB
void C::OpcodeEA() { Alu8<Idx, B, &C::Or8>(); }     // ORB
void C::OpcodeEB() { Alu8<Idx, B, &C::Add8>(); }    // ADDB
void C::OpcodeEC() { Load16<Idx, D>(); }            // LDD
void C::OpcodeED() { Store16<Idx, D>(); }           // STD
void C::OpcodeEE() { Load16<Idx, U>(); }            // LDU
void C::OpcodeEF() { Store16<Idx, U>(); }           // STU

void C::OpcodeF0() { Alu8<Ext, B, &C::Sub8>(); }                // SUBB
void C::OpcodeF1() { Alu8<Ext, B, &C::Cmp8>(); }                // CMPB
void C::OpcodeF2() { Alu8<Ext, B, &C::Sbc8>(); }                // SBCB
void C::OpcodeF3() { Alu16<Ext, D, &C::Add16>(); }              // ADDD
void C::OpcodeF4() { Alu8<Ext, B, &C::And8>(); }                // ANDB
void C::OpcodeF5() { Alu8<Ext, B, &C::Bit8>(); }                // BITB
void C::OpcodeF6() { Alu8<Ext, B, &C::Ld8>(); }                 // LDB
void C::OpcodeF7() { Store8<Ext, B>(); }                        // STB
void C::OpcodeF8() { Alu8<Ext, B, &C::Eor8>(); }                // EORB
void C::OpcodeF9() { Alu8<Ext, B, &C::Adc8>(); }                // ADCB
void C::OpcodeFA() { Alu8<Ext, B, &C::Or8>(); }                 // ORB
void C::OpcodeFB() { Alu8<Ext, B, &C::Add8>(); }                // ADDB
void C::OpcodeFC() { Load16<Ext, D>(); }                        // LDD
void C::OpcodeFD() { Store16<Ext, D>(); }                       // STD
void C::OpcodeFE() { Load16<Ext, U>(); }                        // LDU
void C::OpcodeFF() { Store16<Ext, U>(); }                       // STU
void C::Opcode1021() { LongBranch<0x1>(); }                     // LBRN
void C::Opcode1022() { LongBranch<0x2>(); }                     // LBHI
void C::Opcode1023() { LongBranch<0x3>(); }                     // LBLS
void C::Opcode1024() { LongBranch<0x4>(); }                     // LBCC
void C::Opcode1025() { LongBranch<0x5>(); }                     // LBCS
void C::Opcode1026() { LongBranch<0x6>(); }                     // LBNE
void C::Opcode1027() { LongBranch<0x7>(); }                     // LBEQ
void C::Opcode1028() { LongBranch<0x8>(); }                     // LBVC
void C::Opcode1029() { LongBranch<0x9>(); }                     // LBVS
void C::Opcode102A() { LongBranch<0xA>(); }                     // LBPL
void C::Opcode102B() { LongBranch<0xB>(); }                     // LBMI
void C::Opcode102C() { LongBranch<0xC>(); }                     // LBGE
void C::Opcode102D() { LongBranch<0xD>(); }                     // LBLT
void C::Opcode102E() { LongBranch<0xE>(); }                     // LBGT
void C::Opcode102F() { LongBranch<0xF>(); }                     // LBLE
void C::Opcode103F() { SoftwareInterrupt(VectorSWI2, false); }  // SWI2
void C::Opcode1083() { Compare16<Imm, D>(); }                   // CMPD
void C::Opcode108C() { Compare16<Imm, Y>(); }                   // CMPY
void C::Opcode108E() { Load16<Imm, Y>(); }                      // LDY
void C::Opcode1093() { Compare16<Dir, D>(); }                   // CMPD
void C::Opcode109C() { Compare16<Dir, Y>(); }                   // CMPY
void C::Opcode109E() { Load16<Dir, Y>(); }                      // LDY
void C::Opcode109F() { Store16<Dir, Y>(); }                     // STY
void C::Opcode10A3() { Compare16<Idx, D>(); }                   // CMPD
void C::Opcode10AC() { Compare16<Idx, Y>(); }                   // CMPY
void C::Opcode10AE() { Load16<Idx, Y>(); }                      // LDY
void C::Opcode10AF() { Store16<Idx, Y>(); }                     // STY
void C::Opcode10B3() { Compare16<Ext, D>(); }                   // CMPD
void C::Opcode10BC() { Compare16<Ext, Y>(); }                   // CMPY
void C::Opcode10BE() { Load16<Ext, Y>(); }                      // LDY
void C::Opcode10BF() { Store16<Ext, Y>(); }                     // STY
void C::Opcode10CE() { Load16<Imm, S>(); }                      // LDS
void C::Opcode10DE() { Load16<Dir, S>(); }                      // LDS
void C::Opcode10DF() { Store16<Dir, S>(); }                     // STS
void C::Opcode10EE() { Load16<Idx, S>(); }                      // LDS
void C::Opcode10EF() { Store16<Idx, S>(); }                     // STS
void C::Opcode10FE() { Load16<Ext, S>(); }                      // LDS
void C::Opcode10FF() { Store16<Ext, S>(); }                     // STS

void C::Opcode113F() { SoftwareInterrupt(VectorSWI3, false); }  // SWI3
void C::Opcode1183() { Compare16<Imm, U>(); }                   // CMPU
void C::Opcode118C() { Compare16<Imm, S>(); }                   // CMPS
void C::Opcode1193() { Compare16<Dir, U>(); }                   // CMPU
void C::Opcode119C() { Compare16<Dir, S>(); }                   // CMPS
void C::Opcode11A3() { Compare16<Idx, U>(); }                   // CMPU
void C::Opcode11AC() { Compare16<Idx, S>(); }                   // CMPS
void C::Opcode11B3() { Compare16<Ext, U>(); }                   // CMPU
void C::Opcode11BC() { Compare16<Ext, S>(); }                   // CMPS

// Threaded dispatch.

template <class TStepEnd>
TStepEnd TMC6809Module::RunThreaded(TStepEnd stepEnd) {
  // Labels as values: each handler jumps straight on to the next instruction's.
  static const std::array<const void*, 256> labels = ({
    std::array<const void*, 256> t;
    t.fill(&&Illegal);
#define MC6809_LABEL_ENTRY(op) t[0x##op & 0xFF] = &&Label##op;
    MC6809_PAGE1_OPCODES(MC6809_LABEL_ENTRY)
    t[0x10] = &&Page2;
    t[0x11] = &&Page3;
    t;
  });
  static const std::array<const void*, 256> labels2 = ({
    std::array<const void*, 256> t;
    t.fill(&&IllegalPrefixed);
    MC6809_PAGE2_OPCODES(MC6809_LABEL_ENTRY)
    t[0x10] = t[0x11] = &&RepeatedPrefix2;
    t;
  });
  static const std::array<const void*, 256> labels3 = ({
    std::array<const void*, 256> t;
    t.fill(&&IllegalPrefixed);
    MC6809_PAGE3_OPCODES(MC6809_LABEL_ENTRY)
#undef MC6809_LABEL_ENTRY
    t[0x10] = t[0x11] = &&RepeatedPrefix3;
    t;
  });
// Every handler ends in a dispatch of its own, which the host predicts better than a shared
// one; a step that needs service goes the slow way.
#define MC6809_DISPATCH                                    \
  if (FServiceDue) [[unlikely]]                            \
    goto Serve;                                            \
  InstructionCycles = 1;                                   \
  OpcodeByte = FBus->GetValue(FBusTables, RegPC++, false); \
  goto* labels[OpcodeByte];
// The clock counts the step and says whether the batch goes on.
#define MC6809_NEXT_STEP                           \
  if (!stepEnd(InstructionCycles)) return stepEnd; \
  MC6809_DISPATCH
  MC6809_DISPATCH
Serve:
  if (!stepEnd(RunSlowly())) return stepEnd;
  MC6809_DISPATCH
#define MC6809_LABEL_HANDLER(op) \
  Label##op : Opcode##op();      \
  MC6809_NEXT_STEP
  MC6809_PAGE1_OPCODES(MC6809_LABEL_HANDLER)
  MC6809_PAGE2_OPCODES(MC6809_LABEL_HANDLER)
  MC6809_PAGE3_OPCODES(MC6809_LABEL_HANDLER)
#undef MC6809_LABEL_HANDLER
  // As FetchOpcode2 does.
Page2:
  PrefixedOpcodeByte = Fetch();
  ++InstructionCycles;
  goto* labels2[PrefixedOpcodeByte];
Page3:
  PrefixedOpcodeByte = Fetch();
  ++InstructionCycles;
  goto* labels3[PrefixedOpcodeByte];
RepeatedPrefix2:
  RepeatedPrefix(Page2Handlers);
  MC6809_NEXT_STEP
RepeatedPrefix3:
  RepeatedPrefix(Page3Handlers);
  MC6809_NEXT_STEP
Illegal:
  IllegalOpcode();
  MC6809_NEXT_STEP
IllegalPrefixed:
  IllegalPrefixedOpcode();
  MC6809_NEXT_STEP
#undef MC6809_NEXT_STEP
#undef MC6809_DISPATCH
}

template TMachineClock::TStepEnd<TMachineClock::TStepping::ProcessorOnly>
    TMC6809Module::RunThreaded(TMachineClock::TStepEnd<TMachineClock::TStepping::ProcessorOnly>);
template TMachineClock::TStepEnd<TMachineClock::TStepping::Lazily> TMC6809Module::RunThreaded(
    TMachineClock::TStepEnd<TMachineClock::TStepping::Lazily>);
