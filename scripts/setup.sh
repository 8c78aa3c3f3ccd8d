#!/usr/bin/env bash
# Installs what is missing, builds both programs, then runs the tests or starts a program.
#   scripts/setup.sh test          the whole test suite
#   scripts/setup.sh sanitize      the whole test suite built with AddressSanitizer and
#                                  UndefinedBehaviorSanitizer (in build-asan); any finding fails
#   scripts/setup.sh zelto         start the emulator
#   scripts/setup.sh norbex [FILE] start the assembler IDE
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev libqscintilla2-qt6-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-m68hc1x
  fonts-dejavu-core fontconfig
  qt6-translations-l10n
  clang-format
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Installing ${missing[*]} needs root or sudo." >&2; exit 1; }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

what=${1:-}
shift || true

if [ "$what" = sanitize ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON -DWERROR="${WERROR:-OFF}"
  cmake --build build-asan
  cd build-asan
  # Leaks are not findings here: Qt and fontconfig keep their caches until the process ends.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --output-on-failure -j"$(nproc)"
  exit
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWERROR="${WERROR:-OFF}"
cmake --build build

case "$what" in
  test)
    cd build
    QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} ctest --output-on-failure -j"$(nproc)"
    ;;
  zelto)
    [ -x build/emulator/zelto ] || { echo "Zelto's main window is not built yet." >&2; exit 1; }
    exec build/emulator/zelto "$@"
    ;;
  norbex)
    [ -x build/ide/norbex ] || { echo "Norbex is not built yet." >&2; exit 1; }
    exec build/ide/norbex "$@"
    ;;
  *)
    echo "usage: scripts/setup.sh test | sanitize | zelto | norbex [FILE]" >&2
    exit 2
    ;;
esac
