#!/usr/bin/env bash
# Reads the generator's GCC 12 files (--dialect gcc4, gcc5) with an
# independent DWARF reader: llvm-dwarfdump --verify must find no errors and
# --debug-line must decode without a warning, on a small file, on one big unit
# (whose abbreviation codes must pass 127, two-byte ULEB codes), on DWARF 5
# files with string and address indexes (--indexed) and, unless --quick, on a
# file of 50 MB; the same arguments must give the same bytes.
#   bench/check_gcc_dialect.sh [--quick]
# Build the generator first: cmake --build build --target quenmar_generate
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
generate=${GENERATE:-$root/build/bench/quenmar_generate}
work=${QUENMAR_BENCH_DIR:-/tmp/quenmar-bench}/gcc-check
mkdir -p "$work"
quick=${1:-}
failed=0

fail() { echo "FAIL: $*"; failed=1; }

# llvm-dwarfdump names no target for RX or SH; that line is not a finding.
dump_messages() { grep -v 'No available targets are compatible' || true; }

check_file() {  # path
  local path=$1 verify messages
  verify=$(llvm-dwarfdump --verify "$path" 2>&1) || fail "$path: --verify exited $?"
  grep -q '^No errors\.$' <<<"$verify" ||
    fail "$path: $(dump_messages <<<"$verify" | grep -v '^Verifying' | head -5)"
  messages=$(llvm-dwarfdump --debug-line "$path" 2>&1 >/dev/null | dump_messages)
  [ -z "$messages" ] || fail "$path: --debug-line: $(head -5 <<<"$messages")"
  echo "checked $(basename "$path") ($(stat -c %s "$path") bytes)"
}

for dialect in gcc4 gcc5; do
  "$generate" elf "$work/$dialect-small.elf" --dialect "$dialect" --units 3 >/dev/null
  "$generate" elf "$work/$dialect-small-again.elf" --dialect "$dialect" --units 3 >/dev/null
  cmp -s "$work/$dialect-small.elf" "$work/$dialect-small-again.elf" ||
    fail "$dialect: not deterministic"
  "$generate" elf "$work/$dialect-small-sh.elf" --dialect "$dialect" --units 3 --sh >/dev/null
  "$generate" elf "$work/$dialect-big-unit.elf" --dialect "$dialect" --units 1 --functions 2000 \
    --line-span 100000 --column-span 400 >/dev/null
  files=("$work/$dialect-small.elf" "$work/$dialect-small-sh.elf" "$work/$dialect-big-unit.elf")
  if [ "$dialect" = gcc5 ]; then  # string and address indexes; past 256 strings (strx2)
    "$generate" elf "$work/gcc5-indexed.elf" --dialect gcc5 --indexed --units 3 >/dev/null
    "$generate" elf "$work/gcc5-indexed-sh.elf" --dialect gcc5 --indexed --sh --units 1 \
      --functions 800 >/dev/null
    files+=("$work/gcc5-indexed.elf" "$work/gcc5-indexed-sh.elf")
  fi
  if [ "$quick" != --quick ]; then
    "$generate" elf "$work/$dialect-50mb.elf" --dialect "$dialect" --size 50 >/dev/null
    files+=("$work/$dialect-50mb.elf")
  fi
  for file in "${files[@]}"; do check_file "$file"; done
  codes=$(llvm-dwarfdump --debug-abbrev "$work/$dialect-big-unit.elf" 2>/dev/null | grep -c '^\[')
  [ "$codes" -gt 127 ] || fail "$dialect: the big unit has only $codes abbreviations"
  echo "$dialect big unit: $codes abbreviations"
done
[ "$failed" -eq 0 ] && echo "all GCC-dialect checks passed"
exit "$failed"
