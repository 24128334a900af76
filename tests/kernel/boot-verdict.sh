#!/usr/bin/env bash
# boot-verdict.sh - boot.sh's verdict on QEMU's exit status and last line, with a stand-in qemu-system-ppc on PATH
# SPDX-License-Identifier: MIT
#
# boot-verdict.sh BOOT_SH: runs BOOT_SH against a stand-in that prints the
# lines it is given and exits with the status it is given, once for each
# row below, and requires boot.sh's own exit status.  A run passes only
# when QEMU exits 0 and the last line reads "N passed, 0 failed"; with -f
# only when QEMU exits non-zero, but on a board without a panic device
# (virtex-ml507), where it exits 0 either way and the last line alone
# tells.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"
args "usage: boot-verdict.sh BOOT_SH    (boot.sh's verdict, against a stand-in QEMU)" 1 1 "$@"
need_file "$1"
boot=$1
standins=$(mktemp -d)
trap 'rm -rf "$standins"' EXIT
# shellcheck disable=SC2016 # the stand-in's own variables
printf '%s\n' '#!/bin/sh' 'printf "%b\n" "$STANDIN_OUT"' 'exit "$STANDIN_STATUS"' \
	>"$standins/qemu-system-ppc"
chmod +x "$standins/qemu-system-ppc"
: >"$standins/kernel.elf" # boot.sh wants an image there; the stand-in reads none

# QEMU's status, its output (lines split at \n), boot.sh's flags and
# board, and boot.sh's status.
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
)
failed=0
for row in "${rows[@]}"; do
	IFS='|' read -r status says flags board want <<<"$row"
	rc=0
	# shellcheck disable=SC2086 # flags: words of their own
	verdict=$(PATH="$standins:$PATH" STANDIN_STATUS=$status STANDIN_OUT=$says \
		bash "$boot" $flags "$board" "$standins/kernel.elf") || rc=$?
	if [ "$rc" -eq "$want" ]; then
		echo "ok    $board: QEMU exits $status after \"$says\", boot.sh ${flags:+$flags }exits $rc"
	else
		echo "FAIL  $board: QEMU exits $status after \"$says\": boot.sh ${flags:+$flags }exits $rc, want $want"
		printf '%s\n' "$verdict" | sed 's/^/      /'
		failed=1
	fi
done
exit $failed
