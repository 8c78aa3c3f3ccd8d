#include "DebugWindowFactory.h"

#include "CPUFrm.h"
#include "MemDisasmFrm.h"
#include "MemFrm.h"

IMemoryWindow* TDebugWindowFactory::CreateMemWindow(TAddressDecoder* decoder, const std::string& caption,
                                                    std::uint16_t first, std::uint16_t last,
                                                    bool binaryViewAllowed) {
  return new TMemForm(decoder, caption, first, last, binaryViewAllowed);
}

IDisasmWindow* TDebugWindowFactory::CreateDisasmWindow(TAddressDecoder* decoder, std::uint16_t start) {
  return new TMemDisasmForm(decoder, start);
}

ICPUWindow* TDebugWindowFactory::CreateCPUWindow(TAddressDecoder* decoder, TMC6809Module* module) {
  return new TCPUForm(decoder, module);
}
