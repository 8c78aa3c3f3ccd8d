#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Component.h"

class TAddressDecoder;

// The memo that receives status messages: a list of lines.
class TMessageMemo : public TComponent {
 public:
  using TComponent::TComponent;
  virtual int GetLineCount() const = 0;
  virtual void DeleteLine(int index) = 0;
  virtual void AppendLine(const std::string& text) = 0;
};

// What every window of the machine does: each device's window interface adds its updates.
class IDeviceWindow {
 public:
  virtual ~IDeviceWindow() = default;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
};

// A memory window as the decoder sees it.
class IMemoryWindow : public IDeviceWindow {
 public:
  // Each window ignores addresses outside its range.
  virtual void ValueChanged(std::uint16_t address, std::uint8_t value) = 0;
  virtual void BreakpointChanged(std::uint16_t address, bool on) = 0;
};

// A disassembly window as the decoder sees it.
class IDisasmWindow : public IDeviceWindow {};

// Creates the windows that the decoder lists; the GUI installs one.
class IMemWindowFactory {
 public:
  virtual ~IMemWindowFactory() = default;
  virtual std::unique_ptr<IMemoryWindow> CreateMemWindow(TAddressDecoder* decoder,
                                                         const std::string& caption,
                                                         std::uint16_t first, std::uint16_t last,
                                                         bool binaryViewAllowed) = 0;
  virtual std::unique_ptr<IDisasmWindow> CreateDisasmWindow(TAddressDecoder* decoder,
                                                            std::uint16_t start) = 0;
};

// A menu item's check mark, as a device that shows and hides its windows keeps it.
class IMenuItem {
 public:
  virtual ~IMenuItem() = default;
  virtual void SetChecked(bool checked) = 0;
};
