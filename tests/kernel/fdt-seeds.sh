#!/usr/bin/env bash
# fdt-seeds.sh - the tree walk's seeds: QEMU's tree of each of the kernel's boards, and the tests' own
# SPDX-License-Identifier: MIT
#
# fdt-seeds.sh DIR: writes them to DIR, made anew, for every board of
# kernel/boards.txt: the trees of tests/kernel/fdtwrite.py in
# DIR/<board>/, and QEMU's in DIR/qemu/<board>.dtb, from where its
# QEMU-TREE says.  QEMU makes a tree only for a kernel it can load, so a
# smallest one is linked first; its tree is padded to 1 MiB, which dtc
# packs.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"
args "usage: fdt-seeds.sh DIR    (the tree walk's seeds, made anew in DIR)" 1 1 "$@"
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
kernel=$here/../../kernel
mapfile -t boards < <(awk '$1 == "board" { print $2 }' "$kernel/boards.txt")
mapfile -t sources < <(awk '$1 == "board" { print $7 }' "$kernel/boards.txt")
board_re=$(printf '%s|' "${boards[@]}")
# Made anew: removed first, but only what a run of this tool leaves (or
# left, when QEMU's trees lay beside the boards').
if [ -e "$dir" ]; then
	[ -d "$dir" ] || usage_error "not a directory: $dir"
	foreign=$(find "$dir" -mindepth 1 -maxdepth 1 -printf '%f\n' |
		n="${board_re%|}" awk '$0 !~ "^(" ENVIRON["n"] "|qemu|tmp|qemu-(" ENVIRON["n"] ")\\.dtb)$" && k++ < 3' | paste -sd ' ' -)
	[ -z "$foreign" ] || usage_error "$dir holds what this tool did not write ($foreign): give a directory of its own"
fi
rm -rf "$dir"
mkdir -p "$dir/tmp" "$dir/qemu"
printf '\t.globl _start\n_start:\tb .\n' >"$dir/tmp/loop.s"
powerpc-linux-gnu-as "$dir/tmp/loop.s" -o "$dir/tmp/loop.o"
powerpc-linux-gnu-ld -Ttext=0x100000 "$dir/tmp/loop.o" -o "$dir/tmp/loop.elf"
shipped=$(qemu-system-ppc -L help | head -n 1)
for i in "${!boards[@]}"; do
	board=${boards[i]} source=${sources[i]}
	case $source in
	made)
		qemu-system-ppc -M "$board" -m 128M -display none -nodefaults \
			-kernel "$dir/tmp/loop.elf" -append "console=ttyS0 root=/dev/vda1 rw" \
			-machine dumpdtb="${dir//,/,,}/tmp/$board.dtb" >/dev/null 2>&1
		dtc -q -I dtb -O dtb -o "$dir/qemu/$board.dtb" "$dir/tmp/$board.dtb" ;;
	*.dtb) cp "$shipped/$source" "$dir/qemu/$board.dtb" ;;
	*.dts) dtc -q -I dts -O dtb -o "$dir/qemu/$board.dtb" "$kernel/$source" ;;
	esac
done
rm -r "$dir/tmp"
for board in "${boards[@]}"; do
	mkdir "$dir/$board"
	python3 "$here/fdtwrite.py" "$dir/$board" "$board"
done
echo "fdt-seeds.sh: $(find "$dir" -type f | wc -l) trees in $dir"
