#include "Beep.h"

#include <utility>

namespace {
std::function<void(unsigned)>& Handler() {
  static std::function<void(unsigned)> handler;
  return handler;
}
}  // namespace

void MessageBeep(unsigned type) {
  if (Handler()) Handler()(type);
}

std::function<void(unsigned)> SetBeepHandler(std::function<void(unsigned)> handler) {
  return std::exchange(Handler(), std::move(handler));
}
