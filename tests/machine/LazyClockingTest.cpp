// Lazy device clocking against running every device after every step: the machine clock with
// stand-in devices, then whole machines under random programs and inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <concepts>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "AddrDecoder.h"
#include "ClockedModule.h"
#include "LabComputer.h"
#include "MC6809Mod.h"
#include "MC6821Mod.h"
#include "MC6840Mod.h"
#include "MachineClock.h"
#include "R6551Mod.h"
#include "RamMod.h"
#include "ScratchFolder.h"

namespace {

// ---- The clock with stand-in devices ----

// Takes the same cycles every step and may do something in the middle of one.
class TStepper : public TMemoryModule {
 public:
  using TMemoryModule::TMemoryModule;
  std::uint8_t Cycles = 3;
  int Steps = 0;
  std::uint16_t PC = 0;
  std::function<void(int step)> DuringStep;
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t) override {
    ++Steps;
    if (DuringStep) DuringStep(Steps);
    return Cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t, std::uint8_t) override {}
};

// Says it stays quiet for `Quiet` cycles and records how it is run.
class TQuietDevice : public TClockedModule {
 public:
  using TClockedModule::TClockedModule;
  std::uint64_t Quiet = 10;
  std::vector<std::uint64_t> Spans;
  std::vector<std::uint8_t> Runs;
  // A bus access that looks, and one that changes what comes next.
  void Look() { CatchUp(); }
  void Change() {
    CatchUp();
    Wake();
  }
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override {
    Runs.push_back(cycles);
    return cycles;
  }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}
  void SetValue(std::uint16_t, std::uint8_t) override {}

 protected:
  void RunSpan(std::uint64_t cycles) override { Spans.push_back(cycles); }
  std::uint64_t GetQuietCycles() const override { return Quiet; }
};

struct ClockRig {
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TStepper* cpu = new TStepper(&form);
  TQuietDevice* device = new TQuietDevice(&form);
  std::unique_ptr<TMachineClock> clock =
      std::make_unique<TMachineClock>(*decoder, std::vector<TMemoryModule*>{cpu, device}, cpu->PC);
};

using Spans = std::vector<std::uint64_t>;

TEST(MachineClock, RunsALazyDeviceAfterTheStepThatReachesItsNextEventAndAtTheBatchEnd) {
  ClockRig rig;
  const TMachineClock::TBatch batch = rig.clock->RunSteps(10);
  EXPECT_EQ(batch.Steps, 10);
  EXPECT_EQ(batch.Cycles, 30u);
  EXPECT_EQ(rig.clock->GetNow(), 30u);
  // Unknown at first: after the first step; then quiet for 10 cycles from 3 (due 13, reached
  // at 15) and from 15 (due 25, reached at 27); the rest at the end of the batch.
  EXPECT_EQ(rig.device->Spans, (Spans{3, 12, 12, 3}));
  EXPECT_TRUE(rig.device->Runs.empty());
}

TEST(MachineClock, PerStepRunsEveryDeviceEveryStep) {
  ClockRig rig;
  rig.clock->SetLazy(false);
  rig.clock->RunSteps(10);
  EXPECT_EQ(rig.device->Runs, std::vector<std::uint8_t>(10, 3));
  EXPECT_TRUE(rig.device->Spans.empty());
  // Switched back, it is run lazily from the time it has reached.
  rig.clock->SetLazy(true);
  rig.clock->RunSteps(2);
  EXPECT_EQ(rig.device->Spans, (Spans{3, 3}));
}

TEST(MachineClock, AnAccessInsideAStepSeesTheTimeAtItsStart) {
  ClockRig rig;
  rig.device->Quiet = 100;
  rig.cpu->DuringStep = [&](int step) {
    if (step == 4) rig.device->Look();
  };
  rig.clock->RunSteps(10);
  // Step 4 starts at 9.
  EXPECT_EQ(rig.device->Spans, (Spans{3, 6, 21}));

  // A change wakes it after the step: 3 more cycles, then quiet again until the end.
  ClockRig woken;
  woken.device->Quiet = 100;
  woken.cpu->DuringStep = [&](int step) {
    if (step == 4) woken.device->Change();
  };
  woken.clock->RunSteps(10);
  EXPECT_EQ(woken.device->Spans, (Spans{3, 6, 3, 18}));
}

TEST(MachineClock, NoQuietCyclesRunsItAfterEveryStepEvenOneOfNoCycles) {
  ClockRig rig;
  rig.device->Quiet = 0;
  rig.cpu->Cycles = 0;
  rig.clock->RunSteps(3);
  EXPECT_EQ(rig.device->Spans, (Spans{0, 0, 0}));
}

TEST(MachineClock, StopsAfterTheStepThatLeavesThePCOnABreakpoint) {
  ClockRig rig;
  rig.decoder->SetBreakpoint(3, true);
  rig.cpu->DuringStep = [&](int) { ++rig.cpu->PC; };
  const TMachineClock::TBatch batch = rig.clock->RunSteps(100);
  EXPECT_EQ(batch.Steps, 3);
  EXPECT_TRUE(batch.Breakpoint);
  // Up to date when the batch ends.
  EXPECT_EQ(rig.device->Spans, (Spans{3, 6}));
}

// ---- Whole machines ----

// One value for AppendFormat: a number or a text.
struct TFormatValue {
  TFormatValue(const char* text) : Text(text) {}
  TFormatValue(std::integral auto number) : Bits(static_cast<unsigned long long>(number)) {}
  unsigned long long Bits = 0;
  const char* Text = nullptr;
  // Texts are compared by address: the callers pass literals.
  bool operator==(const TFormatValue&) const = default;
};

// printf's %d %u %x %X %c %s with a width, the flag 0 (not for negative numbers) and l or ll,
// appended to `out`. The logs take millions of lines, and under the sanitizers the library's
// printf checks each call's format at more cost than the machines take to run.
void AppendFormatted(std::string& out, const char* format,
                     std::initializer_list<TFormatValue> values) {
  auto value = values.begin();
  for (const char* f = format; *f; ++f) {
    const char* percent = std::strchr(f, '%');
    if (!percent) {
      out += f;
      return;
    }
    out.append(f, percent);
    f = percent + 1;
    if (*f == '%') {
      out += '%';
      continue;
    }
    const char pad = *f == '0' ? '0' : ' ';
    std::size_t width = 0;
    for (; *f >= '0' && *f <= '9'; ++f) width = width * 10 + std::size_t(*f - '0');
    // l and ll are 64 bits wide; without them a number is an int, as printf takes it.
    bool wide = false;
    for (; *f == 'l'; ++f) wide = true;
    const TFormatValue& v = *value++;
    const unsigned long long bits = wide ? v.Bits : unsigned(v.Bits);
    char digits[24];
    const char* begin = digits;
    const char* end = digits;
    switch (*f) {
      case 's':
        begin = v.Text;
        end = v.Text + std::strlen(v.Text);
        break;
      case 'c':
        digits[0] = char(v.Bits);
        end = digits + 1;
        break;
      case 'd':
        end = std::to_chars(digits, std::end(digits),
                            wide ? static_cast<long long>(bits) : static_cast<int>(bits))
                  .ptr;
        break;
      case 'u': end = std::to_chars(digits, std::end(digits), bits).ptr; break;
      default:
        char* last = std::to_chars(digits, std::end(digits), bits, 16).ptr;
        if (*f == 'X')
          std::transform(digits, last, digits, [](char c) { return char(std::toupper(c)); });
        end = last;
        break;
    }
    const std::size_t length = std::size_t(end - begin);
    if (length < width) out.append(width - length, pad);
    out.append(begin, end);
  }
}

void AppendFormat(std::string& out, const char* format, auto... values) {
  AppendFormatted(out, format, {TFormatValue(values)...});
}

// The last values formatted through it and their text: a device's state mostly repeats from
// one access to the next, and is formatted again only when it has changed.
struct TFormatCache {
  std::vector<TFormatValue> Values;
  std::string Text;
};

void AppendFormat(TFormatCache& cache, std::string& out, const char* format, auto... values) {
  const std::initializer_list<TFormatValue> list = {TFormatValue(values)...};
  if (!std::ranges::equal(list, cache.Values)) {
    cache.Values.assign(list);
    cache.Text.clear();
    AppendFormatted(cache.Text, format, list);
  }
  out += cache.Text;
}

std::string Format(const char* format, auto... values) {
  std::string text;
  AppendFormat(text, format, values...);
  return text;
}

// What one machine shows, in order, each line with the clock's time. The lines share one
// buffer: the machines show millions, and a line of its own each would cost more than
// running them.
struct TLog {
  const TMachineClock* Clock = nullptr;
  // Lines since the last comparison, each ended by a line break, and how many.
  std::string Text;
  std::size_t Count = 0;
  // Lines compared and let go, all but the last few kept to show where two logs part.
  std::size_t Dropped = 0;
  void Note(std::string_view text) {
    BeginLine();
    Text += text;
    EndLine();
  }
  void NoteFormatted(const char* format, auto... values) {
    BeginLine();
    AppendFormat(Text, format, values...);
    EndLine();
  }
  std::vector<std::string_view> Lines() const {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0, end; (end = Text.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(std::string_view(Text).substr(start, end - start));
    return lines;
  }
  std::string_view LastLine() const {
    const std::size_t start = StartOfLast(1);
    return std::string_view(Text).substr(start, Text.size() - start - (start < Text.size()));
  }
  void DropCompared() {
    if (Count <= 3) return;
    Text.erase(0, StartOfLast(3));
    Dropped += Count - 3;
    Count = 3;
  }

 private:
  void BeginLine() {
    char time[24];
    const auto end = std::to_chars(time, time + sizeof time, Clock ? Clock->GetNow() : 0).ptr;
    Text.append(time, end);
    Text += ' ';
  }
  void EndLine() {
    Text += '\n';
    ++Count;
  }
  // Where the last `count` lines begin; 0 when there are no more.
  std::size_t StartOfLast(std::size_t count) const {
    std::size_t start = Text.size();
    for (; count > 0 && start > 0; --count) {
      // Text[start - 1] ends the line before.
      const std::size_t previous = start >= 2 ? Text.rfind('\n', start - 2) : std::string::npos;
      start = previous == std::string::npos ? 0 : previous + 1;
    }
    return start;
  }
};

class TLogMemo : public TMessageMemo {
 public:
  TLogMemo(TComponent* owner, TLog& log) : TMessageMemo(owner), FLog(log) {}
  int GetLineCount() const override { return FCount; }
  void DeleteLine(int) override { --FCount; }
  void AppendLine(const std::string& text) override {
    ++FCount;
    FLog.Note("memo " + text);
  }

 private:
  TLog& FLog;
  int FCount = 0;
};

// Where a program may store what it has read, for a memory window to see.
constexpr std::uint16_t kEcho = 0x0300;

// Notes what it is told about the devices and the echo, and at once peeks at the other
// devices: while one device runs after a step, those after it in the list have not had that
// step yet.
class TLogMemWindow : public IMemoryWindow {
 public:
  TLogMemWindow(TLog& log, TAddressDecoder& decoder) : FLog(log), FDecoder(decoder) {}
  void ValueChanged(std::uint16_t a, std::uint8_t v) override {
    // The I/O registers, the keypad and the display.
    if ((a < 0xF000 || a >= 0xF030) && (a & ~1) != kEcho) return;
    FLog.NoteFormatted("shows $%04X = $%02X", a, v);
    if (FPeeking) return;
    FPeeking = true;
    for (std::uint16_t other : {0xF000, 0xF009, 0xF01A})
      if ((other ^ a) & 0xFFF8) FDecoder.GetValue(other, true);
    FPeeking = false;
  }
  void BreakpointChanged(std::uint16_t, bool) override {}
  void ShowWindow() override {}
  void HideWindow() override {}

 private:
  TLog& FLog;
  TAddressDecoder& FDecoder;
  bool FPeeking = false;
};

class TLogPortWindow : public IParallelPortWindow {
 public:
  TLogPortWindow(TLog& log, std::string name) : FLog(log), FName(std::move(name)) {}
  void Reset() override { FLog.Note(FName + " Reset"); }
  void UpdateDDRX() override { FLog.Note(FName + " DDRX"); }
  void UpdateDRX() override { FLog.Note(FName + " DRX"); }
  void UpdateCRX() override { FLog.Note(FName + " CRX"); }
  void SignalFileStopped() override { FLog.Note(FName + " stopped"); }
  void ShowWindow() override {}
  void HideWindow() override {}

 private:
  TLog& FLog;
  std::string FName;
};

class TLogTimerWindow : public ITimerWindow {
 public:
  TLogTimerWindow(TLog& log, std::string name) : FLog(log), FName(std::move(name)) {}
  void Reset() override { FLog.Note(FName + " Reset"); }
  void UpdateCR(std::uint8_t v) override { FLog.Note(FName + " CR " + Hex2(v)); }
  void UpdateLatchMSB(std::uint8_t v) override { FLog.Note(FName + " MSB " + Hex2(v)); }
  void UpdateLatchLSB(std::uint8_t v) override { FLog.Note(FName + " LSB " + Hex2(v)); }
  void UpdateSR(std::uint8_t v) override { FLog.Note(FName + " SR " + Hex2(v)); }
  void UpdateOutput(bool level) override { FLog.Note(FName + " out " + std::to_string(level)); }
  void ShowWindow() override {}
  void HideWindow() override {}

 private:
  TLog& FLog;
  std::string FName;
};

class TLogSerialWindow : public ISerialWindow {
 public:
  explicit TLogSerialWindow(TLog& log) : FLog(log) {}
  void Reset() override { FLog.Note("acia Reset"); }
  void UpdateTDR() override { FLog.Note("acia TDR"); }
  void UpdateRDR() override { FLog.Note("acia RDR"); }
  void UpdateSR() override { FLog.Note("acia SR"); }
  void UpdateCOM() override { FLog.Note("acia COM"); }
  void UpdateCON() override { FLog.Note("acia CON"); }
  void SignalFileStopped() override { FLog.Note("acia stopped"); }
  void ShowWindow() override {}
  void HideWindow() override {}

 private:
  TLog& FLog;
};

class TLogWindows : public IParallelPortWindowFactory,
                    public ITimerWindowFactory,
                    public ISerialWindowFactory {
 public:
  explicit TLogWindows(TLog& log) : FLog(log) {}
  std::unique_ptr<IParallelPortWindow> CreatePortWindow(TMC6821Module*, std::uint8_t port,
                                                        std::uint16_t) override {
    return std::make_unique<TLogPortWindow>(FLog, port == 1 ? "port A" : "port B");
  }
  std::unique_ptr<ITimerWindow> CreateTimerWindow(TMC6840Module*, std::uint8_t timer,
                                                  std::uint16_t) override {
    return std::make_unique<TLogTimerWindow>(FLog, "timer " + std::to_string(timer));
  }
  std::unique_ptr<ISerialWindow> CreateSerialWindow(TR6551Module*, std::uint16_t) override {
    return std::make_unique<TLogSerialWindow>(FLog);
  }

 private:
  TLog& FLog;
};

// Passes the devices' interrupt levels on to the processor and notes them.
class TIRQProbe : public TMemoryModule {
 public:
  TIRQProbe(TComponent* owner, TLog& log) : TMemoryModule(owner), FLog(log) {}
  TMemoryModule* Processor = nullptr;
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule* source, std::uint16_t line, std::uint16_t input,
                   bool level) override {
    FLog.NoteFormatted("irq %s line %u input %u level %d",
                       source->GetBaseAddress() == 0xF000   ? "pia"
                       : source->GetBaseAddress() == 0xF018 ? "ptm"
                                                            : "acia",
                       unsigned(line), unsigned(input), int(level));
    Processor->SetIRQInput(source, line, input, level);
  }
  void SetValue(std::uint16_t, std::uint8_t) override {}

 private:
  TLog& FLog;
};

// Sits on a device's addresses: notes every access with the device's state after it, or
// without `state` (which appends it to a line) only passes it on.
class TBusProbe : public TMemoryModule {
 public:
  using TState = std::function<void(std::string&)>;
  TBusProbe(TComponent* owner, TLog& log, TMemoryModule* device, TState state)
      : TMemoryModule(owner), FLog(log), FDevice(device), FState(std::move(state)) {}
  std::uint8_t GetValue(std::uint16_t a, bool peek) override {
    const std::uint8_t v = FDevice->GetValue(a, peek);
    if (FState) {
      FLine.clear();
      AppendFormat(FLine, "%s $%04X -> $%02X | ", peek ? "peek" : "read", a, v);
      NoteLine();
    }
    return v;
  }
  void SetValue(std::uint16_t a, std::uint8_t v) override {
    FDevice->SetValue(a, v);
    if (FState) {
      FLine.clear();
      AppendFormat(FLine, "write $%04X <- $%02X | ", a, v);
      NoteLine();
    }
  }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule*, std::uint16_t, std::uint16_t, bool) override {}

 private:
  TLog& FLog;
  TMemoryModule* FDevice;
  TState FState;
  // The line being made, kept for its buffer.
  std::string FLine;

  void NoteLine() {
    FState(FLine);
    FLog.Note(FLine);
  }
};

std::string Lines(const TSignalLines& lines, const TSignalFormat& format) {
  std::string text;
  for (const TSignalLine& line : lines) text += FormatSignalLine(format, line) + "/";
  return text;
}

std::string Runs(const TSignalTrace& trace) {
  std::string text;
  if (trace.GetSavedCycles() == 0) return text;
  for (std::uint32_t i = trace.GetOldestIndex();; i = (i + 1) % TSignalTrace::RingSize) {
    text += Format("%x*%u ", unsigned(trace.GetRunValue(i)), unsigned(trace.GetRunDuration(i)));
    if (i == trace.GetCurrentIndex()) break;
  }
  return text;
}

// How the PIA sits on the bus: behind a probe that notes every access, behind one that only
// passes each on, or alone, where the decoder reads what the PIA offers directly.
enum class TPiaBus { Probed, PassedOn, Direct };

// Devices with RAM over the whole vector area, or the assembled lab computer with its monitor;
// every output noted.
struct TLab {
  // Without memoryWindow no memory window is open until OpenMemWindow.
  TLab(bool lazy, std::string name, bool withMonitor = false, bool memoryWindow = true,
       TPiaBus piaBus = TPiaBus::Probed)
      : Name(std::move(name)) {
    if (withMonitor) {
      // An unreadable ROM file: the built-in monitor.
      Computer = std::make_unique<TLabComputer>(&form, TEST_BINARY_DIR "/no such folder/6809.rom");
      decoder = Computer->AddressDecoder;
      memo = new TLogMemo(&form, Log);
      cpu = Computer->MC6809Module;
      pia = Computer->MC6821Module;
      ptm = Computer->MC6840Module;
      acia = Computer->R6551Module;
    } else {
      decoder = new TAddressDecoder(&form);
      memo = new TLogMemo(&form, Log);
      TRamModule* low = new TRamModule(&form);
      TRamModule* high = new TRamModule(&form);
      high->SetBaseAddress(0xE000);
      cpu = new TMC6809Module(&form);
      pia = new TMC6821Module(&form);
      ptm = new TMC6840Module(&form);
      acia = new TR6551Module(&form);
      for (TMemoryModule* m : std::initializer_list<TMemoryModule*>{low, high, cpu, pia, ptm, acia})
        m->SetAddressDecoder(decoder);
    }
    irq = new TIRQProbe(&form, Log);
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(1000);
    decoder->AcousticStatusMessages = 0;
    if (memoryWindow) OpenMemWindow();
    pia->SetPortWindowFactory(&Windows);
    ptm->SetTimerWindowFactory(&Windows);
    acia->SetSerialWindowFactory(&Windows);
    irq->Processor = cpu;
    pia->SetIRQADest(irq);
    pia->SetIRQADestNum(iiIRQ);
    pia->SetIRQBDest(irq);
    pia->SetIRQBDestNum(iiIRQ);
    ptm->SetIRQDest(irq);
    ptm->SetIRQDestNum(iiNMI);
    acia->SetIRQDest(irq);
    acia->SetIRQDestNum(iiIRQ);
    form.LoadOwnedComponents();
    for (std::uint8_t port : {1, 2}) {
      TParallelPortState& state = pia->GetPortState(port);
      const std::string p = port == 1 ? "port A " : "port B ";
      state.GetCX2LedState().OnViewChanged = [this, p, &state] {
        Log.Note(p + "led " + std::to_string(state.GetCX2Led()));
      };
      state.GetInputSwitchesState().OnViewChanged = [this, p, &state] {
        Log.Note(p + "in " + Hex2(state.GetInputSwitches()));
      };
      state.GetCX1SwitchState().OnViewChanged = [this, p, &state] {
        Log.Note(p + "cx1 " + std::to_string(state.GetCX1Switch()));
      };
      state.GetCX2SwitchState().OnViewChanged = [this, p, &state] {
        Log.Note(p + "cx2 " + std::to_string(state.GetCX2Switch()));
      };
    }
    for (auto [lamp, lampName] : {std::pair{&acia->GetTxDLed(), "TxD"},
                                  {&acia->GetRxCLed(), "RxC"},
                                  {&acia->GetDTRLed(), "DTR"},
                                  {&acia->GetRTSLed(), "RTS"}})
      lamp->OnViewChanged = [this, lamp, lampName] {
        Log.Note(std::string("acia lamp ") + lampName + " " + std::to_string(lamp->GetValue()));
      };
    for (auto [input, inputName] : {std::pair{&acia->GetDSRSwitch(), "DSR"},
                                    {&acia->GetDCDSwitch(), "DCD"},
                                    {&acia->GetCTSSwitch(), "CTS"}})
      input->OnViewChanged = [this, input, inputName] {
        Log.Note(std::string("acia switch ") + inputName + " " +
                 std::to_string(input->GetChecked()));
      };
    if (piaBus != TPiaBus::Direct)
      decoder->RegisterMemModule(
          0xF000, 4,
          new TBusProbe(&form, Log, pia,
                        piaBus == TPiaBus::Probed
                            ? TBusProbe::TState([this](std::string& out) { AppendPiaState(out); })
                            : nullptr));
    decoder->RegisterMemModule(0xF018, 8, new TBusProbe(&form, Log, ptm, [this](std::string& out) {
                                 AppendPtmState(out);
                               }));
    decoder->RegisterMemModule(0xF008, 4, new TBusProbe(&form, Log, acia, [this](std::string& out) {
                                 AppendAciaState(out);
                               }));
    Clock = std::make_unique<TMachineClock>(
        *decoder, std::vector<TMemoryModule*>{cpu, pia, ptm, acia}, cpu->RegPC);
    Clock->SetLazy(lazy);
    Log.Clock = Clock.get();
  }
  ~TLab() {
    Clock.reset();
    Log.Clock = nullptr;
  }
  void OpenMemWindow() { decoder->AddMemWindow(new TLogMemWindow(Log, *decoder)); }

  void AppendPiaState(std::string& out) {
    AppendFormat(PiaCache, out, "pia %02X %02X %02X %02X %02X %02X led %d%d in %02X %02X",
                 pia->GetRegDDRA(), pia->GetRegDRA(), pia->GetRegCRA(), pia->GetRegDDRB(),
                 pia->GetRegDRB(), pia->GetRegCRB(), pia->GetPortState(1).GetCX2Led(),
                 pia->GetPortState(2).GetCX2Led(), pia->GetPortState(1).GetInputSwitches(),
                 pia->GetPortState(2).GetInputSwitches());
  }
  void AppendPtmState(std::string& out) {
    AppendFormat(PtmCache, out,
                 "ptm cr %02X %02X %02X sr %02X buf %02X %02X latch %04X %04X %04X count %02X%02X "
                 "%02X%02X %02X%02X out %d%d%d to %d%d%d read %d%d%d pre %d start %d",
                 ptm->GetRegCR1(), ptm->GetRegCR2(), ptm->GetRegCR3(), ptm->GetRegStatus(),
                 ptm->GetRegMSBPuffer(), ptm->GetRegLSBPuffer(),
                 ptm->GetRegMSBLatch1() << 8 | ptm->GetRegLSBLatch1(),
                 ptm->GetRegMSBLatch2() << 8 | ptm->GetRegLSBLatch2(),
                 ptm->GetRegMSBLatch3() << 8 | ptm->GetRegLSBLatch3(), ptm->GetRegMSBZaehler1(),
                 ptm->GetRegLSBZaehler1(), ptm->GetRegMSBZaehler2(), ptm->GetRegLSBZaehler2(),
                 ptm->GetRegMSBZaehler3(), ptm->GetRegLSBZaehler3(), ptm->GetOutput1(),
                 ptm->GetOutput2(), ptm->GetOutput3(), ptm->GetTimedOut1(), ptm->GetTimedOut2(),
                 ptm->GetTimedOut3(), ptm->GetStatusRead1(), ptm->GetStatusRead2(),
                 ptm->GetStatusRead3(), ptm->GetPrescaler(), ptm->GetStartupState());
  }
  void AppendAciaState(std::string& out) {
    AppendFormat(AciaCache, out,
                 "acia sr %02X com %02X con %02X tdr %02X rdr %02X tsr %04X rsr %04X tx %d rx %d "
                 "brk %d cycles %llu ticks %lld rxc %u rxd %d",
                 acia->PeekSR(), acia->PeekCOM(), acia->PeekCON(), acia->PeekTDR(), acia->PeekRDR(),
                 acia->PeekTSR(), acia->PeekRSR(), acia->GetTransmitting(), acia->GetReceiving(),
                 acia->GetBreakActive(), static_cast<unsigned long long>(acia->GetCycleCount()),
                 static_cast<long long>(acia->GetTicks()), unsigned(acia->GetRxCCount()),
                 int(acia->GetRxDLevel()));
  }
  std::string CpuState() {
    return Format("cpu pc %04X cc %02X d %04X x %04X y %04X u %04X s %04X dp %02X", cpu->RegPC,
                  cpu->RegCC, cpu->RegD, cpu->RegX, cpu->RegY, cpu->RegU, cpu->RegS, cpu->RegDP);
  }
  // What a window reads on its own schedule: the traces, which no getter brings up to date.
  std::string TraceState() {
    std::string text = "traces";
    for (std::uint8_t t = 1; t <= 3; ++t)
      for (const TSignalTrace* trace : {&ptm->GetOutFloatingGraph(t), &ptm->GetIntFloatingGraph(t)})
        text += " " + std::to_string(trace->GetSampleSerial());
    for (const TSignalTrace* trace :
         {&acia->GetFloatingTxDGraph(), &acia->GetRTSFloatingScaledGraph(),
          &acia->GetDTRFloatingScaledGraph()})
      text += " " + std::to_string(trace->GetSampleSerial());
    return text;
  }
  void NoteAll(const std::string& when) {
    std::string line = when + " | " + TraceState() + " | " + CpuState() + " | ";
    AppendPiaState(line);
    line += " | ";
    AppendPtmState(line);
    line += " | ";
    AppendAciaState(line);
    Log.Note(line + RamState());
  }
  // The monitor's machine: what its RAM holds, which L and the programs change.
  std::string RamState() {
    if (!Computer) return {};
    std::uint32_t hash = 2166136261u;
    for (int a = 0; a < 0x2000; ++a) hash = (hash ^ Computer->RamModule1->GetMemory(a)) * 16777619u;
    return Format(" | ram %08X", unsigned(hash));
  }
  // What the recorders and the traces hold.
  void NoteHistory() {
    for (std::uint8_t port : {1, 2})
      Log.Note("pia lines " + Lines(pia->GetSignalLines(port), ParallelSignalFormat));
    Log.Note("acia lines " + Lines(acia->GetSignalLines(), SerialSignalFormat));
    for (std::uint8_t t = 1; t <= 3; ++t)
      Log.Note("timer traces " + Runs(ptm->GetOutFloatingGraph(t)) + "/ " +
               Runs(ptm->GetIntFloatingGraph(t)));
    Log.Note("acia traces " + Runs(acia->GetFloatingTxDGraph()) + "/ " +
             Runs(acia->GetRTSFloatingScaledGraph()) + "/ " +
             Runs(acia->GetDTRFloatingScaledGraph()));
  }
  void Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i)
      decoder->SetValue(std::uint16_t(address + i), bytes[i]);
  }

  std::string Name;
  // The files recordings went to, as the lab's name and scenario number end.
  std::vector<std::string> Recordings;
  TLog Log;
  TLogWindows Windows{Log};
  TComponent form{nullptr};
  std::unique_ptr<TLabComputer> Computer;
  TAddressDecoder* decoder = nullptr;
  TLogMemo* memo = nullptr;
  TMC6809Module* cpu = nullptr;
  TMC6821Module* pia = nullptr;
  TMC6840Module* ptm = nullptr;
  TR6551Module* acia = nullptr;
  TIRQProbe* irq = nullptr;
  std::unique_ptr<TMachineClock> Clock;
  TFormatCache PiaCache, PtmCache, AciaCache;
};

constexpr std::uint16_t kProgram = 0x0400, kIRQHandler = 0x1800, kNMIHandler = 0x1900,
                        kOtherHandler = 0x1A00;

// The device registers a program reaches, with values that make things happen soon.
struct TRandomMachine {
  explicit TRandomMachine(unsigned seed) : Random(seed) {}
  std::mt19937 Random;
  // Every register loaded from a device is stored at kEcho next.
  bool EchoReads = false;
  int Pick(int n) { return int(Random() % unsigned(n)); }
  std::uint8_t Byte() { return std::uint8_t(Random()); }

  std::uint16_t DeviceAddress() {
    switch (Pick(3)) {
      case 0: return std::uint16_t(0xF000 + Pick(4));
      case 1: return std::uint16_t(0xF008 + Pick(4));
      default: return std::uint16_t(0xF018 + Pick(8));
    }
  }
  std::uint8_t ValueFor(std::uint16_t address) {
    switch (address) {
      case 0xF001:
      case 0xF003: {
        // Strobe modes, interrupt enables, the data register mostly selected.
        static constexpr std::uint8_t modes[] = {0x24, 0x2C, 0x34, 0x3C, 0x05, 0x07, 0x0D, 0x1F};
        return Pick(2) ? std::uint8_t(modes[Pick(8)] | (Pick(4) ? 0x04 : 0)) : Byte();
      }
      case 0xF018:
        // Mostly counting E cycles, the internal reset (CR1) or the prescaler (CR3) now and then.
        return std::uint8_t((Byte() & 0xFC) | (Pick(3) ? 0x02 : 0) | (Pick(8) == 0 ? 0x01 : 0));
      case 0xF019:
        // Mostly counting, and mostly opening CR1 at base+0.
        return std::uint8_t((Byte() & 0xFC) | (Pick(3) ? 0x02 : 0) | (Pick(4) ? 0x01 : 0));
      case 0xF01A:
      case 0xF01C:
      case 0xF01E: return std::uint8_t(Pick(4) ? Pick(3) : Pick(256));
      case 0xF01B:
      case 0xF01D:
      case 0xF01F: return std::uint8_t(Pick(3) ? Pick(40) : Pick(256));
      case 0xF00A: return Byte();
      case 0xF00B: {
        // Fast rates so that characters pass within a run; 0 is a bit time of 0.
        static constexpr std::uint8_t rates[] = {15, 14, 13, 0, 12};
        return std::uint8_t((Byte() & 0xF0) | rates[Pick(5)]);
      }
      default: return Byte();
    }
  }
  static void Extended(std::vector<std::uint8_t>& code, std::uint8_t opcode, std::uint16_t a) {
    code.insert(code.end(), {opcode, std::uint8_t(a >> 8), std::uint8_t(a)});
  }
  void Echo(std::vector<std::uint8_t>& code, std::uint8_t store) const {
    if (EchoReads) Extended(code, store, kEcho);
  }
  // Device reads and writes between instructions of various lengths, then round again.
  std::vector<std::uint8_t> Program() {
    std::vector<std::uint8_t> code;
    if (Pick(4)) code.insert(code.end(), {0x10, 0xCE, 0x1F, 0x00});  // LDS: NMI armed
    auto store = [&](std::uint16_t a, std::uint8_t v) {
      code.insert(code.end(), {0x86, v});  // LDA #
      Extended(code, 0xB7, a);             // STA
    };
    // Mostly set up once: timers out of their internal reset with short latches, the ACIA at
    // a fast rate, the PIA's data registers selected.
    if (Pick(4)) {
      for (std::uint16_t latch : {0xF01A, 0xF01C, 0xF01E}) {
        store(latch, std::uint8_t(Pick(2)));
        store(std::uint16_t(latch + 1), std::uint8_t(Pick(50)));
      }
      store(0xF019, std::uint8_t(ValueFor(0xF019) | 0x01));
      store(0xF018, std::uint8_t(ValueFor(0xF018) & 0xFE));
      store(0xF019, std::uint8_t(ValueFor(0xF019) & 0xFE));
      store(0xF018, ValueFor(0xF018));
    }
    if (Pick(4)) {
      store(0xF00B, ValueFor(0xF00B));
      store(0xF00A, ValueFor(0xF00A));
    }
    if (Pick(4)) {
      store(0xF003, 0);
      store(0xF002, Byte());
      store(0xF001, ValueFor(0xF001));
      store(0xF003, ValueFor(0xF003));
    }
    const std::uint16_t loop = std::uint16_t(kProgram + code.size());
    const int count = 10 + Pick(40);
    for (int i = 0; i < count; ++i) {
      const std::uint16_t a = DeviceAddress();
      switch (Pick(12)) {
        case 0:
        case 1:
        case 2:
          code.insert(code.end(), {0x86, ValueFor(a)});  // LDA #
          Extended(code, 0xB7, a);                       // STA
          break;
        case 3:
          Extended(code, 0xB6, a);  // LDA
          Echo(code, 0xB7);         // STA
          break;
        case 4:
          Extended(code, 0xF6, a);  // LDB
          Echo(code, 0xF7);         // STB
          break;
        case 5:
          Extended(code, 0xFC, std::uint16_t(a & ~1));  // LDD, MSB first
          Echo(code, 0xFD);                             // STD
          break;
        case 6: Extended(code, 0x7C, a); break;                            // INC: read, then write
        case 7: Extended(code, 0x7D, a); break;                            // TST
        case 8: code.push_back(Pick(2) ? 0x12 : 0x3D); break;              // NOP, MUL
        case 9: code.insert(code.end(), {0x34, 0x36, 0x35, 0x36}); break;  // PSHS/PULS
        case 10:
          // A delay loop: LDB #n; DECB; BNE.
          code.insert(code.end(), {0xC6, std::uint8_t(1 + Pick(60)), 0x5A, 0x26, 0xFD});
          break;
        default:
          code.insert(code.end(),
                      {std::uint8_t(Pick(2) ? 0x1C : 0x1A), std::uint8_t(Pick(2) ? 0xEF : 0x10)});
          break;  // ANDCC #$EF / ORCC #$10
      }
    }
    Extended(code, 0x7E, loop);  // JMP
    return code;
  }

  std::string PiaFile() {
    std::string text = "#Px7-Px0  Cx1 Cx2     Zeit\r\n";
    for (int n = 1 + Pick(20); n > 0; --n) {
      std::string line;
      for (int i = 0; i < 8; ++i) line += "01-"[Pick(3)];
      line += "   ";
      line += "01-"[Pick(3)];
      line += "   ";
      line += "01-"[Pick(3)];
      const int time = Pick(4) == 0 ? 0 : Pick(5) == 0 ? Pick(3000) : Pick(60);
      text += line + Format("%10d", time) + "\r\n";
    }
    return text;
  }
  std::string AciaFile() {
    std::string text = "TxD RxC DTR RTS      Zeit\r\n";
    for (int n = 1 + Pick(40); n > 0; --n) {
      const char rxd = Pick(6) ? "01"[Pick(2)] : '-';
      const char dtr = Pick(8) ? '-' : "01"[Pick(2)];
      const char rts = Pick(8) ? '-' : "01"[Pick(2)];
      const int time = Pick(5) == 0 ? 0 : Pick(120);
      text += Format("%c   -   %c   %c   %10d # %10d\r\n", rxd, dtr, rts, time, 0);
    }
    return text;
  }
};

// One thing from outside, done to both machines alike.
void Act(TLab& lab, int kind, int arg, const TScratchFolder& scratch, int scenario) {
  const std::string tag = lab.Name + std::to_string(scenario);
  switch (kind) {
    case 0: lab.pia->SetCA1Input(arg & 1); break;
    case 1: lab.pia->SetCB1Input(arg & 1); break;
    case 2: lab.pia->GetPortState(std::uint8_t(1 + (arg & 1))).SetCX2Switch(arg & 2); break;
    case 3:
      lab.pia->GetPortState(std::uint8_t(1 + (arg & 1))).SetInputSwitches(std::uint8_t(arg >> 1));
      break;
    case 4:
      switch (arg % 3) {
        case 0: lab.ptm->SetGate1(arg & 4); break;
        case 1: lab.ptm->SetGate2(arg & 4); break;
        default: lab.ptm->SetGate3(arg & 4); break;
      }
      break;
    case 5: {
      TSwitchState* inputs[] = {&lab.acia->GetDSRSwitch(), &lab.acia->GetDCDSwitch(),
                                &lab.acia->GetCTSSwitch()};
      inputs[arg % 3]->SetChecked(arg & 4);
      break;
    }
    case 6: lab.acia->SetRxDLevel(std::uint8_t(arg & 1)); break;
    case 7:
      lab.pia->StartReading(scratch.Path(std::to_string(scenario) + ".pia"),
                            std::uint8_t(1 + (arg & 1)));
      break;
    case 8:
      lab.Recordings.push_back(std::to_string(arg) + ".pia");
      lab.pia->StartRecording(scratch.Path(tag + "_" + lab.Recordings.back()),
                              std::uint8_t(1 + (arg & 1)));
      break;
    case 9: lab.pia->StopReadingAndRecording(std::uint8_t(1 + (arg & 1))); break;
    case 10: lab.acia->StartReading(scratch.Path(std::to_string(scenario) + ".sia")); break;
    case 11:
      lab.Recordings.push_back(std::to_string(arg) + ".sia");
      lab.acia->StartRecording(scratch.Path(tag + "_" + lab.Recordings.back()));
      break;
    case 12: lab.acia->StopReadingAndRecording(); break;
    case 13: lab.ptm->SetRecording(std::uint8_t(1 + arg % 3), arg & 4); break;
    case 14: lab.acia->GetRxCLed(); break;
    case 15: {
      // A window peeks at a register.
      static constexpr std::uint16_t seen[] = {0xF000, 0xF001, 0xF002, 0xF003, 0xF008,
                                               0xF009, 0xF00A, 0xF00B, 0xF018, 0xF019,
                                               0xF01A, 0xF01B, 0xF01C, 0xF01D};
      lab.decoder->GetValue(seen[arg % 14], true);
      break;
    }
    case 16:
      // The system reset.
      for (TMemoryModule* m : lab.Clock->GetClockedModules()) m->Reset();
      lab.pia->SetCA1Input(true);
      break;
    default: lab.ptm->ClearGraphs(std::uint8_t(1 + arg % 3)); break;
  }
}

// Where two logs first part, with a little of what came before.
std::string FirstDifference(const TLog& lazy, const TLog& stepped) {
  const std::vector<std::string_view> lazyLines = lazy.Lines(), steppedLines = stepped.Lines();
  std::size_t i = 0;
  while (i < lazyLines.size() && i < steppedLines.size() && lazyLines[i] == steppedLines[i]) ++i;
  std::string text = "line " + std::to_string(stepped.Dropped + i) + " of " +
                     std::to_string(stepped.Dropped + steppedLines.size()) + "\n";
  for (std::size_t k = i >= 3 ? i - 3 : 0; k < i; ++k)
    text += "  both:     " + std::string(lazyLines[k]) + "\n";
  text += "  lazy:     " + std::string(i < lazyLines.size() ? lazyLines[i] : "(end)") + "\n";
  text += "  per step: " + std::string(i < steppedLines.size() ? steppedLines[i] : "(end)") + "\n";
  return text;
}

// The sanitizers make every step many times slower: they run fewer scenarios, still of every
// kind, so the suite stays well inside its time limit.
#ifdef SANITIZED_BUILD
constexpr int kScenarioDivisor = 12;
#else
constexpr int kScenarioDivisor = 1;
#endif

// Both machines run the same steps and must have shown the same.
void RunBatch(TLab& lazy, TLab& stepped, int steps) {
  for (TLab* lab : {&lazy, &stepped}) {
    const TMachineClock::TBatch batch = lab->Clock->RunSteps(steps);
    lab->NoteAll(Format("batch %d steps%s", batch.Steps, batch.Breakpoint ? " breakpoint" : ""));
  }
  ASSERT_TRUE(lazy.Log.Text == stepped.Log.Text) << FirstDifference(lazy.Log, stepped.Log);
  lazy.Log.DropCompared();
  stepped.Log.DropCompared();
}

// The history and the saved recordings are alike too.
void CompareEnd(TLab& lazy, TLab& stepped, const TScratchFolder& scratch, int scenario) {
  for (TLab* lab : {&lazy, &stepped}) {
    lab->NoteHistory();
    lab->pia->StopReadingAndRecording(1);
    lab->pia->StopReadingAndRecording(2);
    lab->acia->StopReadingAndRecording();
  }
  ASSERT_TRUE(lazy.Log.Text == stepped.Log.Text) << FirstDifference(lazy.Log, stepped.Log);
  for (const std::string& name : lazy.Recordings)
    ASSERT_EQ(scratch.Read("lazy" + std::to_string(scenario) + "_" + name),
              scratch.Read("stepped" + std::to_string(scenario) + "_" + name))
        << name;
}

// A scenario's replay files; its program.
std::vector<std::uint8_t> NewScenario(TRandomMachine& random, const TScratchFolder& scratch,
                                      int scenario) {
  scratch.Write(std::to_string(scenario) + ".pia", random.PiaFile());
  scratch.Write(std::to_string(scenario) + ".sia", random.AciaFile());
  return random.Program();
}

// The program with its interrupt handlers: IRQ reads the data registers and the ACIA's status
// and data; NMI the timer status, then each timer's counter LSB.
void LoadProgram(TLab& lab, const std::vector<std::uint8_t>& program) {
  lab.Load(kProgram, program);
  lab.Load(kIRQHandler,
           {0xB6, 0xF0, 0x00, 0xB6, 0xF0, 0x02, 0xB6, 0xF0, 0x09, 0xB6, 0xF0, 0x08, 0x3B});
  lab.Load(kNMIHandler,
           {0xB6, 0xF0, 0x19, 0xB6, 0xF0, 0x1B, 0xB6, 0xF0, 0x1D, 0xB6, 0xF0, 0x1F, 0x3B});
}

// The program, its handlers and every vector, the PC at the program.
void LoadWithVectors(TLab& lab, const std::vector<std::uint8_t>& program) {
  LoadProgram(lab, program);
  lab.Load(kOtherHandler, {0x3B});
  for (std::uint16_t v = 0xFFF0; v < 0xFFFE; v += 2)
    lab.Load(v, {std::uint8_t(kOtherHandler >> 8), std::uint8_t(kOtherHandler)});
  lab.Load(0xFFF8, {std::uint8_t(kIRQHandler >> 8), std::uint8_t(kIRQHandler)});
  lab.Load(0xFFFC, {std::uint8_t(kNMIHandler >> 8), std::uint8_t(kNMIHandler)});
  lab.Load(0xFFFE, {std::uint8_t(kProgram >> 8), std::uint8_t(kProgram)});
  lab.cpu->SetRegPC(kProgram);
}

// Up to two random actions, the same on both machines.
void ActOnBoth(TLab& lazy, TLab& stepped, TRandomMachine& random, const TScratchFolder& scratch,
               int scenario) {
  for (int n = random.Pick(3); n > 0; --n) {
    const int kind = random.Pick(18), arg = random.Pick(512);
    for (TLab* lab : {&lazy, &stepped}) Act(*lab, kind, arg, scratch, scenario);
  }
}

// Scenarios from `seed` on: both machines run a program under batches of random actions, the
// lazy one's PIA on the bus as `lazyPia`, the reference's as `steppedPia`.
void CompareScenarios(int scenarios, unsigned seed, TPiaBus lazyPia = TPiaBus::Probed,
                      TPiaBus steppedPia = TPiaBus::Probed, bool echoReads = false) {
  TScratchFolder scratch(TScratchFolder::TPlace::Memory);
  for (int scenario = 0; scenario < scenarios; scenario += kScenarioDivisor) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    TRandomMachine random(seed + unsigned(scenario));
    random.EchoReads = echoReads;
    const std::vector<std::uint8_t> program = NewScenario(random, scratch, scenario);
    TLab lazy(true, "lazy", false, true, lazyPia),
        stepped(false, "stepped", false, true, steppedPia);
    for (TLab* lab : {&lazy, &stepped}) LoadWithVectors(*lab, program);
    for (int batch = 0; batch < 40; ++batch) {
      ActOnBoth(lazy, stepped, random, scratch, scenario);
      // Runs of every length, some as long as the run loop's.
      const int steps = random.Pick(4) ? 1 + random.Pick(100) : 100 + random.Pick(400);
      ASSERT_NO_FATAL_FAILURE(RunBatch(lazy, stepped, steps));
    }
    ASSERT_NO_FATAL_FAILURE(CompareEnd(lazy, stepped, scratch, scenario));
  }
}

TEST(LazyClocking, MachinesShowTheSameAsWithEveryDeviceRunAfterEveryStep) {
  CompareScenarios(150, 1000);
}

// The lazy machine's processor reads its PIA as the decoder offers it, mostly from the bytes
// the PIA keeps for reads that change nothing; every read of the reference reaches the PIA.
// The programs store what they read where the memory window sees it.
TEST(LazyClocking, APiaReadThroughTheBytesItOffersShowsTheSameAsOneReadPerCall) {
  CompareScenarios(40, 9000, TPiaBus::Direct, TPiaBus::PassedOn, true);
}

// With no memory window a counter's MSB is no event of the timer, until a window opens.
TEST(LazyClocking, AMemoryWindowOpeningMidwayHearsWhatItWouldHaveHeardPerStep) {
  TScratchFolder scratch(TScratchFolder::TPlace::Memory);
  for (int scenario = 0; scenario < 40; scenario += kScenarioDivisor) {
    SCOPED_TRACE(testing::Message() << "scenario " << scenario);
    TRandomMachine random(5000 + unsigned(scenario));
    const std::vector<std::uint8_t> program = NewScenario(random, scratch, scenario);
    TLab lazy(true, "lazy", false, false), stepped(false, "stepped", false, false);
    for (TLab* lab : {&lazy, &stepped}) LoadWithVectors(*lab, program);
    const int opening = random.Pick(30);
    for (int batch = 0; batch < 40; ++batch) {
      if (batch == opening)
        for (TLab* lab : {&lazy, &stepped}) lab->OpenMemWindow();
      ActOnBoth(lazy, stepped, random, scratch, scenario);
      ASSERT_NO_FATAL_FAILURE(RunBatch(lazy, stepped, 1 + random.Pick(400)));
    }
    ASSERT_NO_FATAL_FAILURE(CompareEnd(lazy, stepped, scratch, scenario));
  }
}

// The assembled lab computer under its monitor: keys start, trace, stop, save and load the
// random program, its interrupts reach the monitor's entries or, through the RAM vectors, the
// program's own handlers; breakpoints stop batches midway, and the lazy machine switches to
// per-step clocking and back between batches of up to 20,000 steps.
TEST(LazyClocking, LabComputersUnderTheMonitorShowTheSameAsWithEveryDeviceRunAfterEveryStep) {
  TScratchFolder scratch(TScratchFolder::TPlace::Memory);
  int breakpointStops = 0, lazyChanges = 0;
  for (int scenario = 0; scenario < 24; scenario += kScenarioDivisor) {
    SCOPED_TRACE(testing::Message() << "monitor scenario " << scenario);
    TRandomMachine random(7000 + unsigned(scenario));
    const std::vector<std::uint8_t> program = NewScenario(random, scratch, scenario);
    TLab lazy(true, "lazy", true), stepped(false, "stepped", true);
    for (TLab* lab : {&lazy, &stepped}) LoadProgram(*lab, program);
    // The keypad's rows and lines; Go, Trace, Load and Save come up most.
    static constexpr std::pair<TKeyboardButtonPosition, TKeyboardButtonValue> commands[] = {
        {kbp6, kbvX4}, {kbp0, kbvX8}, {kbp6, kbvX8}, {kbp5, kbvX8}};
    std::pair<TKeyboardButtonPosition, TKeyboardButtonValue> key{};
    bool keyDown = false;
    // The NMI and IRQ vectors in RAM to the program's handlers, as edited in a memory window.
    auto setRamVectors = [&] {
      for (TLab* lab : {&lazy, &stepped})
        lab->Load(0x00E0, {std::uint8_t(kNMIHandler >> 8), std::uint8_t(kNMIHandler),
                           std::uint8_t(kIRQHandler >> 8), std::uint8_t(kIRQHandler)});
    };
    // The monitor's reset presets them; mostly they are changed once it has run.
    ASSERT_NO_FATAL_FAILURE(RunBatch(lazy, stepped, 400));
    if (random.Pick(4)) setRamVectors();
    for (int batch = 0; batch < 30; ++batch) {
      for (int n = random.Pick(4); n > 0; --n) {
        const int kind = random.Pick(24), arg = random.Pick(512);
        if (kind < 18) {
          for (TLab* lab : {&lazy, &stepped}) Act(*lab, kind, arg, scratch, scenario);
        } else if (kind < 21) {
          // A key goes down, or the one down comes up: the monitor takes a key once it has seen
          // none.
          if (!keyDown)
            key = arg & 1 ? commands[(arg >> 1) % 4]
                          : std::pair{TKeyboardButtonPosition((arg >> 1) % 7),
                                      TKeyboardButtonValue((arg >> 4) % 4)};
          for (TLab* lab : {&lazy, &stepped})
            if (keyDown)
              lab->Computer->KeyboardModule->KeyReleased(key.first, key.second);
            else
              lab->Computer->KeyboardModule->KeyPressed(key.first, key.second);
          keyDown = !keyDown;
        } else if (kind == 21) {
          // Where the processor is now, it most likely comes again: a loop, the key wait.
          for (TLab* lab : {&lazy, &stepped})
            lab->decoder->SetBreakpoint(lab->cpu->RegPC,
                                        !lab->decoder->GetBreakpoint(lab->cpu->RegPC));
        } else if (kind == 22) {
          setRamVectors();
        } else {
          lazy.Clock->SetLazy(arg & 1);
          ++lazyChanges;
        }
      }
      const int steps = random.Pick(3)   ? 1 + random.Pick(100)
                        : random.Pick(2) ? 100 + random.Pick(900)
                                         : 1000 + random.Pick(19001);
      ASSERT_NO_FATAL_FAILURE(RunBatch(lazy, stepped, steps));
      if (lazy.Log.LastLine().find(" breakpoint") != std::string::npos) ++breakpointStops;
    }
    ASSERT_NO_FATAL_FAILURE(CompareEnd(lazy, stepped, scratch, scenario));
  }
  // The runs did meet what they are meant to.
  EXPECT_GT(breakpointStops, 0);
  EXPECT_GT(lazyChanges, 0);
}

}  // namespace
