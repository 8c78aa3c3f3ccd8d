#pragma once
#include <cstdint>
#include <memory>

#include "MachineViews.h"

class TAddressDecoder;
class TMC6809Module;

// The processor window as the processor sees it. The processor owns an open window and
// destroys it through this interface.
class ICPUWindow : public IDeviceWindow {
 public:
  // Each receives the register's new value.
  virtual void UpdateRegA(std::uint8_t value) = 0;
  virtual void UpdateRegB(std::uint8_t value) = 0;
  virtual void UpdateRegD(std::uint16_t value) = 0;
  virtual void UpdateRegPC(std::uint16_t value) = 0;
  virtual void UpdateRegX(std::uint16_t value) = 0;
  virtual void UpdateRegY(std::uint16_t value) = 0;
  virtual void UpdateRegU(std::uint16_t value) = 0;
  virtual void UpdateRegS(std::uint16_t value) = 0;
  virtual void UpdateRegDP(std::uint8_t value) = 0;
  virtual void UpdateRegCC(std::uint8_t value) = 0;
  // Each receives the input's new combined level, 1 high, 0 low.
  virtual void UpdateFIRQInput(std::uint8_t level) = 0;
  virtual void UpdateIRQInput(std::uint8_t level) = 0;
  virtual void UpdateNMIInput(std::uint8_t level) = 0;
};

// Creates the processor window; the GUI installs one. Without a factory the processor
// shows no window.
class ICPUWindowFactory {
 public:
  virtual ~ICPUWindowFactory() = default;
  virtual std::unique_ptr<ICPUWindow> CreateCPUWindow(TAddressDecoder* decoder,
                                                      TMC6809Module* module) = 0;
};
