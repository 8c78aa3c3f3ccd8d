#pragma once
#include "MC6821Mod.h"
#include "MC6840Mod.h"
#include "R6551Mod.h"

// Creates the port, timer and serial windows for the machine; the main window installs one
// on the PIA, the PTM and the ACIA before they load.
class TDeviceWindowFactory : public IParallelPortWindowFactory,
                             public ITimerWindowFactory,
                             public ISerialWindowFactory {
 public:
  std::unique_ptr<IParallelPortWindow> CreatePortWindow(TMC6821Module* module, std::uint8_t port,
                                                        std::uint16_t base) override;
  std::unique_ptr<ITimerWindow> CreateTimerWindow(TMC6840Module* module, std::uint8_t timer,
                                                  std::uint16_t base) override;
  std::unique_ptr<ISerialWindow> CreateSerialWindow(TR6551Module* module,
                                                    std::uint16_t base) override;
};
