#!/usr/bin/env bash
# boot-verdict.sh - boot.sh's verdict on QEMU's exit status and last line, with a stand-in qemu-system-ppc on PATH
# SPDX-License-Identifier: MIT
#
# boot-verdict.sh BOOT_SH: runs BOOT_SH against a stand-in that prints the
# lines it is given (on its standard output, the kernel's console, and on
# its standard error, QEMU's own) and exits with the status it is given,
# once for each row below, and requires boot.sh's own exit status.  A run
# passes only when QEMU exits 0 and the last line reads "N passed, 0
# failed"; with -f only when QEMU exits non-zero, but on a board without a
# panic device (virtex-ml507), where it exits 0 either way and the last
# line alone tells.  Only the console counts, and a banner there must name
# the board boot.sh was given.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"
args "usage: boot-verdict.sh BOOT_SH    (boot.sh's verdict, against a stand-in QEMU)" 1 1 "$@"
need_file "$1"
boot=$1
standins=$(mktemp -d)
trap 'rm -rf "$standins"' EXIT
# shellcheck disable=SC2016 # the stand-in's own variables
printf '%s\n' '#!/bin/sh' 'printf "%b\n" "$STANDIN_OUT"' \
	'[ -z "$STANDIN_ERR" ] || printf "%b\n" "$STANDIN_ERR" >&2' 'exit "$STANDIN_STATUS"' \
	>"$standins/qemu-system-ppc"
chmod +x "$standins/qemu-system-ppc"
: >"$standins/kernel.elf" # boot.sh wants an image there; the stand-in reads none
# A -readconfig file that sets a type, of a group other than the machine.
printf '[machine]\n  accel = "tcg"\n[device]\n  driver = "e1000"\n  type = "x"\n' >"$standins/other.cfg"
banner="zenkns bare-metal kernel on BOARD, core PPC440EPb (PVR 0x422218d3), no OS beneath"

# QEMU's status, its output (lines split at \n), boot.sh's flags and
# board, boot.sh's status, and what QEMU says on its standard error.
rows=(
	"1|1 passed, 0 failed||bamboo|1"
	"0|1 passed, 1 failed||bamboo|1"
	"0|1 passed, 0 failed\nkexit: no panic device; halting||bamboo|1"
	"124|1 passed, 1 failed\nkexit: no panic device; halting|-f -p|bamboo|0"
	"124|1 passed, 1 failed\nkexit: no panic device; halting|-p|bamboo|1"
	"124|1 passed, 0 failed|-f -p|bamboo|1"
	"124|zenkns.hang: looping|-H|bamboo|0"
	"124|zenkns.hang: looping|-H -e ^zenkns[.]hang:|bamboo|0"
	"124|zenkns.hang: looping|-H -e ^no-such-line|bamboo|1"
	"0|1 passed, 0 failed|-H|bamboo|1"
	"0|1 passed, 0 failed||bamboo|0"
	"0|1 passed, 1 failed|-f|bamboo|1"
	"1|1 passed, 1 failed|-f|bamboo|0"
	"0|1 passed, 0 failed||virtex-ml507|0"
	"0|1 passed, 1 failed||virtex-ml507|1"
	"0|1 passed, 1 failed|-f|virtex-ml507|0"
	"0|1 passed, 0 failed|-f|virtex-ml507|1"
	"1|1 passed, 1 failed|-f|virtex-ml507|1"
	"0|fault: vector 13 (data TLB miss) at 0x1100000|-f|virtex-ml507|0"
	# Cut by the time limit, a failure said or not: no verdict of -f's.
	"124|1 passed, 1 failed|-f|bamboo|1"
	"124|fault: vector 13 (data TLB miss) at 0x1100000|-f|bamboo|1"
	"124|1 passed, 1 failed|-f|virtex-ml507|1"
	"124|fault: vector 13 (data TLB miss) at 0x1100000|-f|virtex-ml507|1"
	# QEMU's own words are not the kernel's.
	"1||-f|bamboo|1|qemu-system-ppc: unable to find CPU model 'x\nfault: vector 7 (program) at 0x100'"
	"1||-f|bamboo|1|1 passed, 1 failed"
	"0|||bamboo|1|1 passed, 0 failed"
	"0|1 passed, 0 failed||bamboo|0|qemu-system-ppc: warning: a word of QEMU's"
	# The kernel on another board than the one boot.sh was given.
	"0|${banner/BOARD/bamboo}\n1 passed, 0 failed||bamboo|0"
	"0|${banner/BOARD/sam460ex}\n1 passed, 0 failed||bamboo|1"
	"1|${banner/BOARD/sam460ex}\n1 passed, 1 failed|-f|bamboo|1"
	# QEMU's machine options that leave its type alone.
	"0|1 passed, 0 failed|-q -machine -q accel=tcg|bamboo|0"
	"0|1 passed, 0 failed|-q -M -q dumpdtb=a,,type=b|bamboo|0"
	"0|1 passed, 0 failed|-q -readconfig -q $standins/other.cfg|bamboo|0"
)
failed=0
for row in "${rows[@]}"; do
	IFS='|' read -r status says flags board want err <<<"$row"
	rc=0
	# shellcheck disable=SC2086 # flags: words of their own
	verdict=$(PATH="$standins:$PATH" STANDIN_STATUS=$status STANDIN_OUT=$says STANDIN_ERR=$err \
		bash "$boot" $flags "$board" "$standins/kernel.elf" 2>&1) || rc=$?
	run="QEMU exits $status after \"$says\"${err:+ (and \"$err\" on its standard error)}"
	if [ "$rc" -eq "$want" ]; then
		echo "ok    $board: $run, boot.sh ${flags:+$flags }exits $rc"
	else
		echo "FAIL  $board: $run: boot.sh ${flags:+$flags }exits $rc, want $want"
		printf '%s\n' "$verdict" | sed 's/^/      /'
		failed=1
	fi
done
exit $failed
