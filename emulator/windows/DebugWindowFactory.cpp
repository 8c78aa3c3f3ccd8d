#include "DebugWindowFactory.h"

#include "CPUFrm.h"
#include "MemDisasmFrm.h"
#include "MemFrm.h"

std::unique_ptr<IMemoryWindow> TDebugWindowFactory::CreateMemWindow(TAddressDecoder* decoder,
                                                                    const std::string& caption,
                                                                    std::uint16_t first,
                                                                    std::uint16_t last,
                                                                    bool binaryViewAllowed) {
  return std::make_unique<TMemForm>(decoder, caption, first, last, binaryViewAllowed);
}

std::unique_ptr<IDisasmWindow> TDebugWindowFactory::CreateDisasmWindow(TAddressDecoder* decoder,
                                                                       std::uint16_t start) {
  return std::make_unique<TMemDisasmForm>(decoder, start);
}

std::unique_ptr<ICPUWindow> TDebugWindowFactory::CreateCPUWindow(TAddressDecoder* decoder,
                                                                 TMC6809Module* module) {
  return std::make_unique<TCPUForm>(decoder, module, &FCPUPlace);
}
