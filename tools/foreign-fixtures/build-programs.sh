#!/usr/bin/env bash
# Rebuilds the program fixtures of tests/fixtures/programs/ from sensor.c (C)
# and router.cpp (C++): GCC for SH at -O0, -Og, -O2 and -Os with each of
# DWARF 2 to 5 (sixteen files a language, the byte order alternating so that
# every optimisation level and every DWARF version comes in both orders), and
# clang for i386 at -O2 with DWARF 5.
#   apt-get install gcc-12-sh4-linux-gnu g++-12-sh4-linux-gnu binutils-sh-elf clang lld
# The outputs are committed; rerun only to change them, then read the tests.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../tests/fixtures/programs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# No absolute build paths in the debugging information and no compiler
# version string: the fixtures stay the same whoever builds them.
common=(-ffreestanding -fno-builtin -nostdlib -fdebug-prefix-map="$here"=. -fno-ident -Wall -Wextra)
c_flags=("${common[@]}" -std=c11)
cxx_flags=("${common[@]}" -std=c++17 -fno-exceptions -fno-rtti -fno-threadsafe-statics)
levels=(O0 Og O2 Os)

# compile DRIVER FLAGS-ARRAY-NAME SOURCE OBJECT EXTRA...
compile() {
  local driver=$1 flags_name=$2 source=$3 object=$4
  shift 4
  local -n flags=$flags_name
  (cd "$here" && "$driver" "${flags[@]}" "$@" -c "$source" -o "$object")
}

for program in sensor router; do
  if [ "$program" = sensor ]; then
    source=sensor.c driver=sh4-linux-gnu-gcc-12 flags=c_flags
    clang_driver=clang
  else
    source=router.cpp driver=sh4-linux-gnu-g++-12 flags=cxx_flags
    clang_driver=clang++
  fi
  for index in 0 1 2 3; do
    level=${levels[$index]}
    for version in 2 3 4 5; do
      if [ $(((index + version) % 2)) -eq 0 ]; then order=l; else order=b; fi
      name="${program}_sh_gcc_${level}_dwarf${version}_${order}e"
      compile "$driver" "$flags" "$source" "$work/$name.o" "-$level" -m$order -gdwarf-$version
      if [ "$order" = b ]; then emulation=(-EB); else emulation=(-EL); fi
      sh-elf-ld "${emulation[@]}" -T "$here/link.ld" "$work/$name.o" -o "$out/$name.elf"
    done
  done
  name="${program}_i386_clang_O2_dwarf5"
  compile "$clang_driver" "$flags" "$source" "$work/$name.o" --target=i386-unknown-none-elf -O2 -gdwarf-5
  ld.lld -m elf_i386 -T "$here/link.ld" "$work/$name.o" -o "$out/$name.elf"
done
ls -l "$out"
