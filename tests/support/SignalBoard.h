#pragma once
// A PIA and an ACIA on a board of their own, with windows that count the signal-file stops.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "MC6821Mod.h"
#include "MachineFakes.h"
#include "R6551Mod.h"

struct TStopCounter : IParallelPortWindow, ISerialWindow {
  int Stops = 0;
  void SignalFileStopped() override { ++Stops; }
  void Reset() override {}
  void UpdateDDRX() override {}
  void UpdateDRX() override {}
  void UpdateCRX() override {}
  void UpdateTDR() override {}
  void UpdateRDR() override {}
  void UpdateSR() override {}
  void UpdateCOM() override {}
  void UpdateCON() override {}
  void ShowWindow() override {}
  void HideWindow() override {}
};

// Hands out windows that count the stops, and keeps them in reach.
struct TWindows : IParallelPortWindowFactory, ISerialWindowFactory {
  TStopCounter* Port[3] = {};
  TStopCounter* Serial = nullptr;
  std::unique_ptr<IParallelPortWindow> CreatePortWindow(TMC6821Module*, std::uint8_t port,
                                                        std::uint16_t) override {
    auto window = std::make_unique<TStopCounter>();
    Port[port] = window.get();
    return window;
  }
  std::unique_ptr<ISerialWindow> CreateSerialWindow(TR6551Module*, std::uint16_t) override {
    auto window = std::make_unique<TStopCounter>();
    Serial = window.get();
    return window;
  }
};

// A PIA and an ACIA on their own board, loaded as the main window does.
struct TSignalBoard : TBusBoard {
  TWindows windows;
  TMC6821Module* pia = new TMC6821Module(&form);
  TR6551Module* acia = new TR6551Module(&form);
  TSignalBoard() {
    pia->SetAddressDecoder(decoder);
    pia->SetPortWindowFactory(&windows);
    acia->SetAddressDecoder(decoder);
    acia->SetSerialWindowFactory(&windows);
    form.LoadOwnedComponents();
  }
  void Pia(unsigned offset, std::uint8_t value) {
    decoder->SetValue(std::uint16_t(0xF000 + offset), value);
  }
  void Acia(unsigned offset, std::uint8_t value) {
    decoder->SetValue(std::uint16_t(0xF008 + offset), value);
  }
  void Run(std::uint64_t cycles, unsigned chunk = 255) {
    while (cycles > 0) {
      const unsigned n = unsigned(std::min<std::uint64_t>(cycles, chunk));
      pia->Run(std::uint8_t(n));
      acia->Run(std::uint8_t(n));
      cycles -= n;
    }
  }
};
