#include "Assertion.h"

namespace {
std::string Message(const char* file, int line) {
  std::string unit(file);
  const auto slash = unit.find_last_of('/');
  if (slash != std::string::npos) unit.erase(0, slash + 1);
  return "Assertion failure (" + unit + ", line " + std::to_string(line) + ")";
}
}  // namespace

EAssertionFailed::EAssertionFailed(const char* file, int line)
    : std::logic_error(Message(file, line)) {}
