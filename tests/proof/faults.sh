#!/usr/bin/env bash
# faults.sh - seed faults into strsep, one at a time, and show that the proof fails on each
# SPDX-License-Identifier: MIT
#
# faults.sh [BUILD]   (BUILD: a configured host build, default build/host)
#
# Each fault is applied to a copy of strsep.cpp, which prove.sh then
# proves on the ppc32 model, as the proof_ppc32 test does.  A fault is
# caught when goals are left unproven (a copy that Frama-C cannot read
# does not count); the goals are shown.  The exit status is 1 when a fault
# is not caught.  Not part of the test command: the goals a fault breaks
# each run until the prover's time limit.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
args "usage: faults.sh [BUILD]    (BUILD: a configured host build, default build/host)" 0 1 "$@"
build=${1:-$root/build/host}
include=$build/kernel-lib/include
if [ ! -f "$include/zenkns.h" ]; then
	echo "faults.sh: no $include/zenkns.h: configure the build first (cmake --preset host)" >&2
	exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unit=$root/common/lib/libc/string/strsep.cpp

# name|what it breaks|sed script applied to the routine
faults=(
	'cursor-on-delimiter|leaves the cursor on the delimiter it zeroed|s/\*s++ = 0;/*s = 0;/'
	'terminator-unmatched|the string'"'"'s terminator never ends the token|s/if (sc == c) {/if (sc == c \&\& c != 0) {/'
	'wrong-byte|zeroes the byte after the delimiter|s/\*s++ = 0;/*++s = 0;/'
	'list-from-second|scans the list from its second byte|s/spanp = delim;/spanp = delim + 1;/'
	'list-overread|reads one byte past the list'"'"'s terminator|s/} while (likely(sc != 0));/} while (likely(sc != 0 || *spanp != 0));/'
)

uncaught=0
for f in "${faults[@]}"; do
	IFS='|' read -r name what script <<<"$f"
	mkdir -p "$tmp/$name"
	copy=$tmp/$name/strsep.cpp
	sed "$script" "$unit" >"$copy"
	if cmp -s "$copy" "$unit"; then
		echo "faults.sh: $name did not apply" >&2
		exit 2
	fi
	echo "== $name: $what"
	if out=$(bash "$here/prove.sh" ppc32 "$include" "$tmp/$name/work" "$copy" 2>&1); then
		echo "   NOT caught: every goal proven"
		uncaught=1
	elif verdict=$(printf '%s\n' "$out" | grep -E '^FAIL  ppc32: [0-9]+ of [0-9]+ goals proven'); then
		verdict=${verdict#FAIL  ppc32: }
		echo "   caught: ${verdict%%;*}"
		printf '%s\n' "$out" | sed -n 's/^unproven  /     /p'
	else
		printf '%s\n' "$out" | tail -n 20
		echo "   NOT caught: the proof did not run"
		uncaught=1
	fi
done
exit $uncaught
