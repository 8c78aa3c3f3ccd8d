#pragma once
#include <cstdint>

#include "Component.h"

class TAddressDecoder;

// A stretch of bus addresses: a device's place, or memory the debugger shows.
struct TBusArea {
  std::uint16_t Base;
  // Up to the whole 64 KB.
  std::uint32_t Size;
  // What a memory window of the area is called; empty where no window shows it alone.
  const char* Caption;
  constexpr std::uint16_t Last() const { return std::uint16_t(Base + Size - 1); }
};

// Base of every emulated device on the bus.
class TMemoryModule : public TComponent {
 public:
  explicit TMemoryModule(TComponent* owner);

  TAddressDecoder* GetAddressDecoder() const { return FAddressDecoder; }
  // Only stores the pointer; registration happens in Loaded.
  void SetAddressDecoder(TAddressDecoder* decoder);
  std::uint16_t GetBaseAddress() const { return FBaseAddress; }
  // A change after loading does not move the registration.
  void SetBaseAddress(std::uint16_t address);
  std::uint16_t GetNumOfBytes() const { return FNumOfBytes; }

  // The byte the device shows at a full bus address; with peek, no side effects.
  virtual std::uint8_t GetValue(std::uint16_t address, bool peek) = 0;
  virtual void Reset() = 0;
  // Advance by `cycles` E cycles; the processor returns the cycles it used instead.
  virtual std::uint8_t Run(std::uint8_t cycles) = 0;
  // Level false = asserted (active low).
  virtual void SetIRQInput(TMemoryModule* source, std::uint16_t sourceLine, std::uint16_t input,
                           bool level) = 0;
  virtual void SetValue(std::uint16_t address, std::uint8_t value) = 0;

  // Plain memory may expose its bytes so the decoder reads them without a call; nullptr otherwise.
  // Byte i must be what GetValue shows at BaseAddress + i, for i below NumOfBytes.
  virtual std::uint8_t* GetDirectMemory() { return nullptr; }
  // The place of the byte at BaseAddress + offset (below NumOfBytes), for a module whose bytes
  // may be read without a call only at times; it tells its decoder when that changes.
  virtual std::uint8_t* GetDirectByte(std::uint16_t offset) {
    std::uint8_t* direct = GetDirectMemory();
    return direct ? direct + offset : nullptr;
  }
  // True when a bus write to those bytes does nothing but store a changed byte and tell the
  // decoder's memory windows of it: then the decoder writes them without a call too.
  virtual bool GetDirectWrites() const { return false; }

  void Loaded() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;
  // A device class's own place on the bus, where its board may move it, and its fixed byte
  // count.
  void TakePlace(std::uint16_t base, std::uint16_t byteCount) {
    FBaseAddress = base;
    FNumOfBytes = byteCount;
  }
  // The module now tells another decoder, or none.
  virtual void AddressDecoderChanged() {}

  std::uint16_t FBaseAddress = 0;
  std::uint16_t FNumOfBytes = 0;

 private:
  TAddressDecoder* FAddressDecoder = nullptr;
};
