#include "HexAddressEdit.h"

#include "SystemDialogs.h"

THexAddressEdit::THexAddressEdit(QWidget* parent) : TMaskEdit(parent) {
  SetEditMask(">AAAA");
  setMaxLength(4);
  OnChange = [this] { Check(); };
}

void THexAddressEdit::SetAddress(std::uint16_t address) {
  FQuiet = true;
  setText(QString::asprintf("%04X", unsigned(address)));
  FQuiet = false;
}

void THexAddressEdit::Check() {
  const QString text = GetText();
  if (FQuiet || text.contains(' ')) return;
  int value = 0;
  if (!TryStrToInt("0x" + text, value)) {
    SystemDialogs::Message(
        window(), {"Fehlerhafter Eingabewert!", "Bei dem von Ihnen eingegebenen Wert (" + text +
                                                    ") handelt es sich nicht um eine vierstellige "
                                                    "Speicheradresse im hexadezimalen Format!"});
    return;
  }
  if (OnAddress) OnAddress(std::uint16_t(value), text);
}
