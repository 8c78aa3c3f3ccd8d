// Memory of the status memo under a flood of messages, as from a program writing to ROM in a
// loop: the resident size after each tenth of the messages (default a million).
#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "AddrDecoder.h"
#include "Component.h"
#include "MessageMemoView.h"

namespace {
long ResidentKB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}
}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const long total = argc > 1 ? std::atol(argv[1]) : 1000000;
  QPlainTextEdit edit;
  TComponent form(nullptr);
  auto* memo = new TMessageMemoView(&form, &edit);
  auto* decoder = new TAddressDecoder(&form);
  decoder->SetOutputMemo(memo);
  decoder->SetMaxMemoLines(1000);
  std::printf("%10s %12s\n", "messages", "resident KB");
  for (long sent = 0; sent < total;) {
    for (long i = 0; i < total / 10 && sent < total; ++i, ++sent)
      decoder->ShowMessage("Fehlerhafter Schreibversuch auf ROM-Speicherzelle $E000;");
    std::printf("%10ld %12ld\n", sent, ResidentKB());
  }
  return 0;
}
