#!/usr/bin/env bash
# fdt-seeds.sh - the tree walk's seeds: the trees QEMU makes and ships for the kernel's boards, and the tests' own
# SPDX-License-Identifier: MIT
#
# fdt-seeds.sh DIR: writes them to DIR, made anew.  QEMU makes a tree only
# for a kernel it can load, so a smallest one is linked first; its tree is
# padded to 1 MiB, which dtc packs.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"
args "usage: fdt-seeds.sh DIR    (the tree walk's seeds, made anew in DIR)" 1 1 "$@"
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
# Made anew: removed first, but only what a run of this tool leaves.
if [ -e "$dir" ]; then
	[ -d "$dir" ] || usage_error "not a directory: $dir"
	foreign=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' |
		awk '!/^(bamboo|ppce500|qemu-bamboo\.dtb|qemu-ppce500\.dtb|tmp)$/ && n++ < 3' | paste -sd ' ' -)
	[ -z "$foreign" ] || usage_error "$dir holds what this tool did not write ($foreign): give a directory of its own"
fi
rm -rf "$dir"
mkdir -p "$dir"/bamboo "$dir"/ppce500 "$dir/tmp"
printf '\t.globl _start\n_start:\tb .\n' >"$dir/tmp/loop.s"
powerpc-linux-gnu-as "$dir/tmp/loop.s" -o "$dir/tmp/loop.o"
powerpc-linux-gnu-ld -Ttext=0x100000 "$dir/tmp/loop.o" -o "$dir/tmp/loop.elf"
qemu-system-ppc -M ppce500 -m 128M -display none -nodefaults \
	-kernel "$dir/tmp/loop.elf" -append "console=ttyS0 root=/dev/vda1 rw" \
	-machine dumpdtb="${dir//,/,,}/tmp/ppce500.dtb" >/dev/null 2>&1
dtc -q -I dtb -O dtb -o "$dir/qemu-ppce500.dtb" "$dir/tmp/ppce500.dtb"
cp "$(qemu-system-ppc -L help | head -n 1)/bamboo.dtb" "$dir/qemu-bamboo.dtb"
rm -r "$dir/tmp"
for board in bamboo ppce500; do
	python3 "$here/fdtwrite.py" "$dir/$board" "$board"
done
echo "fdt-seeds.sh: $(find "$dir" -type f | wc -l) trees in $dir"
