#pragma once
// Plain fakes for what the machine reaches through its seams.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AddrDecoder.h"
#include "Beep.h"

class TFakeMemo : public TMessageMemo {
 public:
  using TMessageMemo::TMessageMemo;
  std::vector<std::string> Lines;
  int GetLineCount() const override { return int(Lines.size()); }
  void DeleteLine(int index) override { Lines.erase(Lines.begin() + index); }
  void AppendLine(const std::string& text) override { Lines.push_back(text); }
};

class TFakeMemWindow : public IMemoryWindow {
 public:
  std::vector<std::pair<std::uint16_t, std::uint8_t>> Values;
  std::vector<std::pair<std::uint16_t, bool>> Breakpoints;
  bool Visible = false;
  void ValueChanged(std::uint16_t a, std::uint8_t v) override { Values.emplace_back(a, v); }
  void BreakpointChanged(std::uint16_t a, bool on) override { Breakpoints.emplace_back(a, on); }
  void ShowWindow() override { Visible = true; }
  void HideWindow() override { Visible = false; }
};

// Counts beeps while alive.
class TBeepCounter {
 public:
  TBeepCounter() : FPrevious(SetBeepHandler([this](unsigned) { ++Count; })) {}
  ~TBeepCounter() { SetBeepHandler(std::move(FPrevious)); }
  int Count = 0;

 private:
  std::function<void(unsigned)> FPrevious;
};

class TFakeMenuItem : public IMenuItem {
 public:
  bool Checked = false;
  void SetChecked(bool checked) override { Checked = checked; }
};

// A device that records the interrupt levels it is sent.
class TFakeIRQDest : public TMemoryModule {
 public:
  struct TCall {
    TMemoryModule* Source;
    std::uint16_t SourceLine;
    std::uint16_t Input;
    bool Level;
  };
  using TMemoryModule::TMemoryModule;
  std::vector<TCall> Calls;
  std::uint8_t GetValue(std::uint16_t, bool) override { return 0; }
  void Reset() override {}
  std::uint8_t Run(std::uint8_t cycles) override { return cycles; }
  void SetIRQInput(TMemoryModule* source, std::uint16_t line, std::uint16_t input,
                   bool level) override {
    Calls.push_back({source, line, input, level});
  }
  void SetValue(std::uint16_t, std::uint8_t) override {}
};

// A form with a decoder, its memo and one memory window; a test adds its devices to `form`
// and runs the load step.
struct TBusBoard {
  TBusBoard() {
    decoder->SetOutputMemo(memo);
    decoder->SetMaxMemoLines(1000);
    decoder->AddMemWindow(window);
  }
  TComponent form{nullptr};
  TAddressDecoder* decoder = new TAddressDecoder(&form);
  TFakeMemo* memo = new TFakeMemo(&form);
  TFakeMemWindow* window = new TFakeMemWindow;  // the decoder owns it
  TBeepCounter beeps;
};
