#!/usr/bin/env bash
# boot.sh - boot the bare-metal kernel under qemu-system-ppc and judge the run by its exit status and its last line
# SPDX-License-Identifier: MIT

usage="usage: boot.sh [-f | -H] [-E] [-e REGEX]... [-l LINE]... [-c CPU] [-m MEM]
               [-T TREE] [-p] [-q QEMU-ARG]... [-Q QEMU] [-t SECONDS]
               BOARD IMAGE [APPEND]

BOARD is bamboo or ppce500; APPEND, the boot command line, is passed as it
stands (with -E, printf's escapes are read in it, so that \\ooo writes any
byte).  The run passes when QEMU exits 0 and the last line reads
\"N passed, 0 failed\"; with -f when QEMU exits non-zero instead (a failed
check or a fault).  Every -e REGEX must match a line of the output
(grep -E); the -l LINEs must be lines of the output, whole and in a row.
-c and -m choose the processor model and the memory (128M); -T TREE writes
the file TREE over the device tree QEMU made, where the kernel finds it;
-p leaves out the PCI panic device, -q adds an argument to QEMU's own, -Q
names the QEMU program (qemu-system-ppc; qemu-system-ppc64 has more
cores).  A run that hangs is cut after SECONDS (default 60) and fails;
with -H it passes only so, to show that the limit works."

set -euo pipefail
expect_fail=0 expect_hang=0 escapes=0 timeout=60 panic_device=1 mem=128M
program="qemu-system-ppc"
regexes=() lines=() qemu=()
case ${1-} in --help) echo "$usage"; exit 0 ;; esac
while getopts fHEe:l:c:m:T:pq:Q:t:h opt; do
	case $opt in
	f) expect_fail=1 ;;
	H) expect_hang=1 ;;
	E) escapes=1 ;;
	e) regexes+=("$OPTARG") ;;
	l) lines+=("$OPTARG") ;;
	c) qemu+=(-cpu "$OPTARG") ;;
	m) mem=$OPTARG ;;
	T) tree=$OPTARG ;;
	p) panic_device=0 ;;
	q) qemu+=("$OPTARG") ;;
	Q) program=$OPTARG ;;
	t) timeout=$OPTARG ;;
	h) echo "$usage"; exit 0 ;;
	*) echo "$usage" >&2; exit 2 ;;
	esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ] || [ $# -gt 3 ]; then echo "$usage" >&2; exit 2; fi
board=$1 image=$2
# Where QEMU puts its device tree, and passes its address in r3.
case $board in
bamboo) tree_at=0x1800000 ;;
ppce500) tree_at=0x1900000 ;;
*) echo "boot.sh: no such board: $board (bamboo, ppce500)" >&2; exit 2 ;;
esac
[ $panic_device -eq 0 ] || qemu+=(-device pvpanic-pci)
[ -z "${tree-}" ] || qemu+=(-device "loader,file=$tree,addr=$tree_at,force-raw=on")
if [ $# -ge 3 ]; then
	if [ $escapes -eq 1 ]; then
		# shellcheck disable=SC2059
		qemu+=(-append "$(printf "$3")")
	else
		qemu+=(-append "$3")
	fi
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
rc=0
timeout "$timeout" "$program" -M "$board" -m "$mem" -display none \
	-nodefaults -serial stdio -monitor none -no-reboot \
	-action panic=exit-failure "${qemu[@]}" \
	-kernel "$image" </dev/null >"$out" 2>&1 || rc=$?
cat "$out"

status=0
if [ $expect_hang -eq 1 ]; then
	if [ $rc -eq 124 ]; then
		echo "boot.sh: ok ($board, cut after ${timeout} s, as expected)"
		exit 0
	fi
	echo "boot.sh: FAIL: ended with status $rc where a hang was expected"
	exit 1
fi
if [ $rc -eq 124 ]; then
	echo "boot.sh: FAIL: no end after ${timeout} s"
	exit 1
fi
last=$(tail -n 1 "$out")
if [ $expect_fail -eq 0 ]; then
	if [ $rc -ne 0 ] || ! [[ $last =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; then
		echo "boot.sh: FAIL: exit status $rc, last line: $last"
		status=1
	fi
elif [ $rc -eq 0 ]; then
	echo "boot.sh: FAIL: exit status 0 where a failure was expected"
	status=1
fi
for r in "${regexes[@]}"; do
	if ! grep -Eq -- "$r" "$out"; then
		echo "boot.sh: FAIL: no line matches: $r"
		status=1
	fi
done
if [ ${#lines[@]} -gt 0 ]; then
	mapfile -t got <"$out"
	found=0
	for ((i = 0; i + ${#lines[@]} <= ${#got[@]} && !found; i++)); do
		found=1
		for ((k = 0; k < ${#lines[@]}; k++)); do
			[ "${got[i + k]}" = "${lines[k]}" ] || { found=0; break; }
		done
	done
	if [ $found -eq 0 ]; then
		echo "boot.sh: FAIL: these lines are not in the output, whole and in a row:"
		printf '  [%s]\n' "${lines[@]}"
		status=1
	fi
fi
[ $status -ne 0 ] || echo "boot.sh: ok ($board, exit status $rc)"
exit $status
