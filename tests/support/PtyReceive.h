#pragma once
// What the test's end of a pty has got while Qt handles its events: until `size` bytes or
// the time is up. The master must be non-blocking.
#include <unistd.h>

#include <QByteArray>
#include <QTest>

inline QByteArray ReceiveFromPty(int master, qsizetype size, int timeoutMs) {
  QByteArray data;
  (void)QTest::qWaitFor(
      [&] {
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) data.append(buffer, n);
        return data.size() >= size;
      },
      timeoutMs);
  return data;
}
