#include "DeviceWindowFactory.h"

#include "ParallelFrm.h"
#include "SeriellFrm.h"
#include "TimerFrm.h"

std::unique_ptr<IParallelPortWindow> TDeviceWindowFactory::CreatePortWindow(TMC6821Module* module,
                                                                            std::uint8_t port,
                                                                            std::uint16_t base) {
  return std::make_unique<TParallelForm>(module, port, base);
}

std::unique_ptr<ITimerWindow> TDeviceWindowFactory::CreateTimerWindow(TMC6840Module* module,
                                                                      std::uint8_t timer,
                                                                      std::uint16_t base) {
  return std::make_unique<TTimerForm>(module, timer, base);
}

std::unique_ptr<ISerialWindow> TDeviceWindowFactory::CreateSerialWindow(TR6551Module* module,
                                                                        std::uint16_t base) {
  return std::make_unique<TSeriellForm>(module, base);
}
