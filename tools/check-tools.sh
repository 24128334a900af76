#!/usr/bin/env bash
# check-tools.sh - every tool of the tree answers --help with its usage and refuses an option it does not know
# SPDX-License-Identifier: MIT
#
# check-tools.sh: runs each script under tools/, bench/, kernel/ and tests/
# (and the tree writer) with --help, which must exit 0 and print a line
# "usage: ...", and with --bogus, which must exit 2 without doing anything;
# one that starts with #! must be executable.

set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
. tools/lib.sh
args "usage: check-tools.sh    (every tool's --help and its refusal)" 0 0 "$@"

failed=0
mapfile -t tools < <(tree_files 'tools/*.sh' 'bench/*.sh' 'kernel/*.sh' 'tests/*.sh' 'tests/*.py' |
	grep -Evx "tools/lib\.sh")
for t in "${tools[@]}"; do
	# One that names its interpreter is run by its path too (README's
	# kernel/boot.sh BOARD IMAGE): it must be executable.
	if [ "$(head -c 2 "$t")" = '#!' ] && [ ! -x "$t" ]; then
		echo "FAIL  $t: starts with #! but is not executable (git update-index --chmod=+x $t)"
		failed=1
	fi
	case $t in *.py) run=(python3 "$t") ;; *) run=(bash "$t") ;; esac
	out=$(timeout 20 "${run[@]}" --help 2>&1)
	rc=$?
	if [ $rc -ne 0 ] || ! grep -q '^usage: ' <<<"$out"; then
		echo "FAIL  $t --help: exit $rc, $(printf '%s\n' "$out" | head -n 1)"
		failed=1
		continue
	fi
	out=$(timeout 20 "${run[@]}" --bogus 2>&1)
	rc=$?
	if [ $rc -ne 2 ]; then
		echo "FAIL  $t --bogus: exit $rc, want 2: $(printf '%s\n' "$out" | head -n 1)"
		failed=1
		continue
	fi
	echo "ok    $t: --help, and --bogus refused"
done
exit $failed
