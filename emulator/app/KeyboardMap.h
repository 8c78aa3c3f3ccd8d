#pragma once
#include <vector>

#include "KeypadKeys.h"

class QKeyEvent;

// A PC key goes by what it is without Shift, as a Windows virtual-key code does: a digit key
// of the main row or the number block by its place on the keyboard (its scan code, which
// Shift and the layout leave alone), letters by their Qt key, plus and minus by what their key
// gives with or without Shift on US and German keyboards. The number block also by its digit
// where a platform gives no scan code.

// Keypad keys a PC key presses; none while Alt is held.
std::vector<TKeypadKey> KeysPressedBy(const QKeyEvent& event);
// Keypad keys a PC key releases, with or without Ctrl; none while Alt is held.
std::vector<TKeypadKey> KeysReleasedBy(const QKeyEvent& event);
