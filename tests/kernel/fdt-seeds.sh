#!/usr/bin/env bash
# fdt-seeds.sh - the tree walk's seeds: QEMU's tree of each of the kernel's boards, and the tests' own
# SPDX-License-Identifier: MIT
#
# fdt-seeds.sh DIR: writes them to DIR, made anew, for every board of
# kernel/boards.txt: the trees of tests/kernel/fdtwrite.py in
# DIR/<board>/, and QEMU's in DIR/qemu/<board>.dtb, from where its
# QEMU-TREE says; where QEMU makes it for four processors or more, that
# one too, as it is and with its cpu nodes changed, in
# DIR/<board>/smp-<case>.dtb.  QEMU makes a tree only for a kernel it can load, so a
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
mapfile -t smps < <(awk '$1 == "board" { print $6 }' "$kernel/boards.txt")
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
		for smp in 1 4; do
			name=$board
			[ "$smp" -eq 1 ] || name=$board-smp$smp
			[ "$smp" -le "${smps[i]}" ] || continue
			qemu-system-ppc -M "$board" -m 128M -smp $smp -display none -nodefaults \
				-kernel "$dir/tmp/loop.elf" -append "console=ttyS0 root=/dev/vda1 rw" \
				-machine dumpdtb="${dir//,/,,}/tmp/$name.dtb" >/dev/null 2>&1
			dtc -q -I dtb -O dtb -o "$dir/qemu/$name.dtb" "$dir/tmp/$name.dtb"
		done ;;
	*.dtb) cp "$shipped/$source" "$dir/qemu/$board.dtb" ;;
	*.dts) dtc -q -I dts -O dtb -o "$dir/qemu/$board.dtb" "$kernel/$source" ;;
	esac
done
rm -r "$dir/tmp"
for board in "${boards[@]}"; do
	mkdir "$dir/$board"
	python3 "$here/fdtwrite.py" "$dir/$board" "$board"
done

# smp CASE EDIT...: QEMU's tree of four processors of the board, each EDIT
# (fdtput's arguments but the tree, ';' between) made to it, as
# <board>/smp-CASE.dtb.
smp() {
	local t="$dir/$board/smp-$1.dtb" edit=()
	shift
	cp "$four" "$t"
	for a in "$@" ";"; do
		if [ "$a" = ";" ]; then
			[ ${#edit[@]} -eq 0 ] || fdtput "$t" "${edit[@]}"
			edit=()
		else
			edit+=("$a")
		fi
	done
}
# Each lie of the cpu nodes the kernel must refuse, and the tree as QEMU
# makes it.  A release address is two cells, its spin table entry's.
for i in "${!boards[@]}"; do
	board=${boards[i]} four=$dir/qemu/${boards[i]}-smp4.dtb
	[ -e "$four" ] || continue
	cpu=/cpus/$(fdtget -l "$four" /cpus | sed -n 's/@.*//p' | head -n 1)@
	read -r hi lo < <(fdtget -t x "$four" "${cpu}1" cpu-release-addr)
	read -r hi2 lo2 < <(fdtget -t x "$four" "${cpu}2" cpu-release-addr)
	tree_at=$(b=$board awk '$1 == "board" && $2 == ENVIRON["b"] { print $4 }' "$kernel/boards.txt")
	release=(-t x "${cpu}1" cpu-release-addr)
	smp good
	smp in-image "${release[@]}" 0 100000
	smp outside-ram "${release[@]}" 10 0
	smp in-tree "${release[@]}" 0 "$(printf %x $((tree_at + 0x40)))"
	smp in-initrd -t x /chosen linux,initrd-start 2000000 ";" \
		-t x /chosen linux,initrd-end 2100000 ";" "${release[@]}" 0 2000040
	smp unaligned "${release[@]}" "$hi" "$(printf %x $((0x$lo + 4)))"
	smp twice -t x "${cpu}2" cpu-release-addr "$hi" "$lo"
	smp one-cell "${release[@]}" "$lo"
	smp no-enable-method -d "${cpu}1" enable-method
	smp other-enable-method -t s "${cpu}1" enable-method psci
	smp enable-methods -t s "${cpu}1" enable-method spin-table psci
	smp reg-twice -t x "${cpu}2" reg 1
	smp no-reg -d "${cpu}3" reg
	smp no-cpus -r "${cpu}0" ";" -r "${cpu}1" ";" -r "${cpu}2" ";" -r "${cpu}3"
	# Written, and nothing there to take it: RAM, clear of the rest.
	smp in-ram "${release[@]}" 0 3000000
	smp swapped "${release[@]}" "$hi2" "$lo2" ";" -t x "${cpu}2" cpu-release-addr "$hi" "$lo"
	# In the spin table (entry N for PIR N, 32 bytes each), but across
	# entries 0 and 1, or 1 and 2, entry 0, the first core's, and entry
	# 31, of a processor there is not.
	for c in straddle:-8 mid-entry:0x18 first-entry:-0x20 no-processor:0x3c0; do
		off=${c#*:}
		smp "${c%%:*}" "${release[@]}" "$hi" "$(printf %x $((0x$lo + off)))"
	done
	# Entries that would run past 2^64.
	smp wrap "${release[@]}" ffffffff ffffffe0
	smp wrap-last "${release[@]}" ffffffff fffffff8
	smp initrd-reversed -t x /chosen linux,initrd-start 2100000 ";" \
		-t x /chosen linux,initrd-end 2000000 ";" "${release[@]}" 0 2000040
	smp no-device-type -d "${cpu}1" device_type
done
echo "fdt-seeds.sh: $(find "$dir" -type f | wc -l) trees in $dir"
