#pragma once
#include <cstdint>
#include <functional>

#include "MaskEdit.h"

// A four-character field for a hexadecimal bus address. It reacts once all four characters
// are typed: a text that is no hexadecimal number gets the error box, a number goes to
// OnAddress.
class THexAddressEdit : public TMaskEdit {
 public:
  explicit THexAddressEdit(QWidget* parent = nullptr);

  // Shows the address without reacting to it.
  void SetAddress(std::uint16_t address);

  // The address and the text it was typed as.
  std::function<void(std::uint16_t, const QString&)> OnAddress;

 private:
  void Check();
  bool FQuiet = false;
};
