#!/usr/bin/env bash
# boot.sh - boot the bare-metal kernel under qemu-system-ppc and judge the run by its exit status and its last line
# SPDX-License-Identifier: MIT
#
# boot.sh [-f | -H] [-e REGEX]... [-t SECONDS] BOARD IMAGE [APPEND]
#
# BOARD is bamboo or ppce500.  APPEND, the boot command line, is a printf
# format, so that bytes of 128 and above can be written as \ooo.  The run
# passes when QEMU exits 0 and the last line reads "N passed, 0 failed";
# with -f it passes when QEMU exits non-zero instead (a failed check or a
# fault).  Every -e REGEX must match a line of the output (grep -E).  A
# run that hangs is cut after SECONDS (default 60) and fails; with -H it
# passes only so, to show that the limit works.

set -euo pipefail
expect_fail=0 expect_hang=0 timeout=60 regexes=()
while getopts fHe:t: opt; do
	case $opt in
	f) expect_fail=1 ;;
	H) expect_hang=1 ;;
	e) regexes+=("$OPTARG") ;;
	t) timeout=$OPTARG ;;
	*) exit 2 ;;
	esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || { echo "usage: boot.sh [-f | -H] [-e REGEX]... [-t SECONDS] BOARD IMAGE [APPEND]" >&2; exit 2; }
board=$1 image=$2
append=()
# shellcheck disable=SC2059
[ $# -lt 3 ] || append=(-append "$(printf "$3")")

out=$(mktemp)
trap 'rm -f "$out"' EXIT
rc=0
timeout "$timeout" qemu-system-ppc -M "$board" -m 128M -display none \
	-nodefaults -serial stdio -monitor none -no-reboot \
	-device pvpanic-pci -action panic=exit-failure \
	-kernel "$image" "${append[@]}" </dev/null >"$out" 2>&1 || rc=$?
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
[ $status -ne 0 ] || echo "boot.sh: ok ($board, exit status $rc)"
exit $status
