#!/usr/bin/env bash
# Rebuilds the foreign-toolchain fixtures of tests/fixtures/foreign/ from
# program.c: GCC for SH at DWARF 2 to 5, little- and big-endian, and clang for
# i386 at DWARF 5 (strx, addrx, loclistx forms).
#   apt-get install gcc-12-sh4-linux-gnu binutils-sh-elf clang lld
# The outputs are committed; rerun only to change them, then read the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/fixtures/foreign"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# No absolute build paths in the debugging information: the fixtures stay the
# same whoever builds them.
common=(-O1 -ffreestanding -fno-builtin -nostdlib -fdebug-prefix-map="$here"=. -fno-ident)

for version in 2 3 4 5; do
  for order in l b; do
    name="sh_gcc_dwarf${version}_${order}e"
    (cd "$here" && sh4-linux-gnu-gcc-12 "${common[@]}" -m${order} -gdwarf-${version} \
      -c program.c -o "$work/$name.o")
    if [ "$order" = b ]; then emulation=(-EB); else emulation=(-EL); fi
    sh-elf-ld "${emulation[@]}" -T "$here/link.ld" "$work/$name.o" -o "$out/$name.elf"
  done
done

(cd "$here" && clang --target=i386-unknown-none-elf "${common[@]}" -gdwarf-5 \
  -c program.c -o "$work/i386_clang_dwarf5.o")
ld.lld -m elf_i386 -T "$here/link.ld" "$work/i386_clang_dwarf5.o" -o "$out/i386_clang_dwarf5.elf"
ls -l "$out"
