#!/usr/bin/env bash
# check-readme.sh - the README's copy of the kernel's output must be what the kernel prints
# SPDX-License-Identifier: MIT
#
# check-readme.sh IMAGE: boots the bamboo IMAGE with kernel/cmdline.example
# and compares its output with the block after "<!-- kernel output -->" in
# README.md: every line, but the numbers of the suite's "ok" lines and of
# the tallies, which count cases and move when a case is added, and the
# sizes of the move (bytes copied, words relocated), which move with the
# kernel's code.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"
args "usage: check-readme.sh IMAGE    (the README's copy of the kernel's output)" 1 1 "$@"
image=$1
need_file "$image"
here=$(cd "$(dirname "$0")/../kernel" && pwd)
readme=$here/../README.md
want=$(awk '/^<!-- kernel output -->$/ { on = 1; next }
	on && /^```$/ { if (in_block) exit; in_block = 1; next }
	in_block { print }' "$readme")
got=$(bash "$here/boot.sh" bamboo "$image" "$(cat "$here/cmdline.example")")
counts() {
	sed -E -e '/^ok  /s/[0-9]+/N/g' \
		-e 's/[0-9]+ (passed|failed|bytes copied|words relocated)/N \1/g'
}
if [ "$(counts <<<"$want")" = "$(counts <<<"$got")" ]; then
	echo "ok    README.md shows what the kernel prints"
else
	echo "FAIL  README.md's copy of the kernel's output differs; it now prints:"
	printf '%s\n' "$got"
	diff <(printf '%s\n' "$want") <(printf '%s\n' "$got") || true
	exit 1
fi
