#!/usr/bin/env bash
# Whole-program benchmark of build/quenmar against readelf, llvm-dwarfdump
# and objcopy on generated inputs and on the corpus; prints Markdown.
#   bench/run.sh                 every generated file and the corpus (long)
#   bench/run.sh --quick         small generated files only
#   bench/run.sh --only elf-67mb-5801u --runs 5 --no-corpus
#   bench/run.sh --gcc --no-corpus  GCC 12 DWARF 4 and 5 files against llvm-dwarfdump
#   bench/run.sh --cpus 4 ...    every command pinned to four processors
# Generated files are kept in $QUENMAR_BENCH_DIR (default /tmp/quenmar-bench).
set -euo pipefail
exec python3 "$(dirname "$0")/benchmark.py" "$@"
