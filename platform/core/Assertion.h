#pragma once
#include <stdexcept>
#include <string>

// A failed consistency check: "Assertion failure" with the source unit and the line.
class EAssertionFailed : public std::logic_error {
 public:
  EAssertionFailed(const char* file, int line);
};

#define ZN_ASSERT(condition)                                      \
  do {                                                            \
    if (!(condition)) throw EAssertionFailed(__FILE__, __LINE__); \
  } while (false)
