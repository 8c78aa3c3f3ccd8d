#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from what clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed." >&2; exit 1; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
list=$(mktemp)
trap 'rm -f "$list"' EXIT
# Batches of files, as many at once as there are processors. A batch that fails is gone over
# file by file, so that each file that differs is named.
printf '%s\0' "${files[@]}" |
  xargs -0 -n 16 -P "$(nproc)" sh -c '
    clang-format --dry-run --Werror "$@" >/dev/null 2>&1 && exit 0
    for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || printf "%s\n" "$f"; done' sh \
    >"$list"
mapfile -t bad < <(sort "$list")
if ((${#bad[@]})); then
  printf 'Not formatted (run clang-format -i on them):\n' >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files checked"
