#pragma once
#include <functional>

// The desktop beep. The GUI installs the real one; tests install a counter.
void MessageBeep(unsigned type);
// Returns the previous handler; an empty handler makes the beep silent.
std::function<void(unsigned)> SetBeepHandler(std::function<void(unsigned)> handler);
