#pragma once
#include <vector>

#include "KeypadKeys.h"

// Keypad keys a PC key (a Qt::Key; the number block gives the same keys) presses; none while
// Alt is held.
std::vector<TKeypadKey> KeysPressedBy(int qtKey, bool ctrl, bool alt);
// Keypad keys a PC key releases, with or without Ctrl; none while Alt is held.
std::vector<TKeypadKey> KeysReleasedBy(int qtKey, bool alt);
