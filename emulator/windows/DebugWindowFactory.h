#pragma once
#include "CPUViews.h"
#include "MachineViews.h"
#include "WindowPlace.h"

// Creates the processor, memory and disassembly windows for the machine; the main window
// installs one on the address decoder and on the processor.
class TDebugWindowFactory : public IMemWindowFactory, public ICPUWindowFactory {
 public:
  std::unique_ptr<IMemoryWindow> CreateMemWindow(TAddressDecoder* decoder,
                                                 const std::string& caption, std::uint16_t first,
                                                 std::uint16_t last,
                                                 bool binaryViewAllowed) override;
  std::unique_ptr<IDisasmWindow> CreateDisasmWindow(TAddressDecoder* decoder,
                                                    std::uint16_t start) override;
  std::unique_ptr<ICPUWindow> CreateCPUWindow(TAddressDecoder* decoder,
                                              TMC6809Module* module) override;

 private:
  // Each processor window is made anew; it comes back where the last one went.
  TWindowPlace FCPUPlace;
};
