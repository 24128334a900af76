#!/usr/bin/env bash
# fdt_faults.sh - seed faults into the tree walk, one at a time, and show that its proof fails on each
# SPDX-License-Identifier: MIT
#
# fdt_faults.sh [WORKDIR]   (WORKDIR: where the runs go, default build/fdt-faults)
#
# Each fault is applied to a copy of kernel/fdt.c, which fdt_prove.sh then
# proves on the ppc32 model, as the proof_fdt_ppc32 test does.  A fault is
# caught when goals are left unproven (a copy that Frama-C cannot read
# does not count); the goals are shown.  The exit status is 1 when a fault
# is not caught.  Not part of the test command: the goals a fault breaks
# each run until the prover's time limit.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
args "usage: fdt_faults.sh [WORKDIR]    (WORKDIR: where the runs go, default build/fdt-faults)" 0 1 "$@"
work=${1:-$root/build/fdt-faults}
mkdir -p "$work"
unit=$root/kernel/fdt.c

# name~what it breaks~sed script applied to the walk
faults=(
	'span-off-by-one~span() takes one byte past the block~s/if (off > size || n > size - off)/if (off > size || n > size - off + 1)/'
	'length-unchecked~a property'"'"'s value is taken without its length checked~s/(tag->val = span(b, size, at + 12, tag->len))/(tag->val = span(b, size, at + 12, 0))/'
	'alignment-down~the tag walk rounds the next tag'"'"'s offset down, not up~s|\*off = (end + 3) / 4 \* 4;|*off = end / 4 * 4;|'
	'progress-skipped~fdt_string_index() does not step past a string'"'"'s 0~s/for (uint32_t i = 0; i < len; i++, n++) {/for (uint32_t i = 0; i < len; n++) {/'
	'signed-counter~fdt_string_index() counts bytes in an int, which can overflow~s/for (uint32_t i = 0; i < len; i++, n++) {/for (int i = 0; i < (int)len; i++, n++) {/'
	'sum-wraps~span() adds offset and length before comparing~s/if (off > size || n > size - off)/if (off + n > size)/'
	'uncounted~span() does not count its reads~s/^\tfdt_spans++;$/\t;/'
)

# A proven goal takes under 2 s; a broken one runs to the limit, here 20 s.
export FDT_PROOF_GOAL_TIME=${FDT_PROOF_GOAL_TIME:-20}
uncaught=0
for f in "${faults[@]}"; do
	IFS='~' read -r name what script <<<"$f"
	mkdir -p "$work/$name"
	copy=$work/$name/fdt.c
	sed "$script" "$unit" >"$copy"
	if cmp -s "$copy" "$unit"; then
		echo "fdt_faults.sh: $name did not apply" >&2
		exit 2
	fi
	echo "== $name: $what"
	if out=$(bash "$here/fdt_prove.sh" ppc32 "$work/$name/work" "$copy" 2>&1); then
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
