#pragma once
// A pseudo-terminal pair for serial tests: the code under test opens the slave by its path,
// the test keeps both ends and reads the settings back from the slave.
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

struct TPtyPair {
  int Master = -1, Slave = -1;
  std::string Path;
  TPtyPair() {
    char name[256];
    // Without a pty the path names nothing: an empty one would map COM1 back to the real
    // /dev/ttyS0, and the test would talk to whatever hangs there.
    Path = openpty(&Master, &Slave, name, nullptr, nullptr) == 0 ? name : "/nonexistent/no-pty";
  }
  ~TPtyPair() {
    if (Master >= 0) close(Master);
    if (Slave >= 0) close(Slave);
  }
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;
  termios Settings() const {
    termios t{};
    tcgetattr(Slave, &t);
    return t;
  }
};
