#!/usr/bin/env bash
# prove.sh - prove strsep's ACSL contract with Frama-C's WP on one machine model; fails on any goal not proven
# SPDX-License-Identifier: MIT
#
# prove.sh MACHINE INCLUDE WORKDIR [SOURCE]
#
#   MACHINE  ppc32: the unit's target, plain char unsigned (ppc32_machdep.ml);
#            i686: Frama-C's gcc_x86_32, plain char signed, as on the ports
#            that have it
#   INCLUDE  the directory of the build's zenkns.h
#   WORKDIR  where the prover configuration, WP's session and the log go
#   SOURCE   the routine's source; the tree's strsep.cpp by default
#
# The source is read as C, with strsep_proof.h before it, and everything
# is proven with -wp-rte (every read and write valid, no overflow), the
# loop variants (termination) and WP's smoke tests (no contradictory
# assumption).  One goal unknown, timed out or failed fails the run.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
args "usage: prove.sh MACHINE INCLUDE WORKDIR [SOURCE]    (MACHINE: ppc32 or i686)" 3 4 "$@"
machine=$1
include=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)
source=$(realpath "${4:-$root/common/lib/libc/string/strsep.cpp}")

case $machine in
ppc32) model=(-load-script ppc32_machdep.ml -machdep ppc32) ;;
i686) model=(-machdep gcc_x86_32) ;;
*)
	echo "prove.sh: unknown machine $machine (ppc32 or i686)" >&2
	exit 2
	;;
esac
missing=()
for tool in frama-c:frama-c-base why3:why3 cvc4:cvc4 ocamlfind:ocaml-findlib ocamlopt:ocaml; do
	command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool%%:*} (Debian: ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
	echo "prove.sh: missing ${missing[*]}; tools/deps.sh installs them" >&2
	exit 1
fi

# Frama-C hands the preprocessor's arguments and the machine model's
# compilation to sh unquoted, and splits a source file's path at its
# commas, even the one it makes of a relative name and the directory it
# runs in: it runs in a directory of its own under TMPDIR, which holds
# copies of the headers, the model and the source, each named relative to
# it, so that the checkout's path (blanks, quotes, parentheses, commas)
# never reaches a shell or that split.  WP's session is kept in WORKDIR.
cd "$work"
# One run at a time in a work directory: the next waits for this one.
exec 9>>.lock
flock 9
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
case $run in
*,*)
	echo "prove.sh: the temporary directory $run holds a comma, at which Frama-C splits a file's path: set TMPDIR to a directory without one" >&2
	exit 1
	;;
esac
mkdir "$run/include"
cp "$here/strsep_proof.h" "$include/zenkns.h" "$root/kernel-lib/src/zenkns_assert.h" "$run/include/"
cp "$here/ppc32_machdep.ml" "$run/"
cp "$source" "$run/strsep.cpp"

# The provers as why3 finds them, in the build tree: nothing is read from
# or written to the home directory.
export WHY3CONFIG=$work/why3.conf
rm -f "$WHY3CONFIG"
why3 config detect >why3-detect.log 2>&1 || {
	cat why3-detect.log >&2
	exit 1
}

# Only the project's headers: none of Frama-C's own C library.  WP's
# pedantic-assigns notes ask for \from clauses, which say what each written
# value depends on; the contract gives the values themselves instead.
log=$work/wp.log
status=0
(cd "$run" && frama-c -no-frama-c-stdlib "${model[@]}" \
	-cpp-extra-args="-x c -nostdinc -include include/strsep_proof.h -Iinclude -DZENKNS_SOURCE" \
	strsep.cpp \
	-wp -wp-rte -wp-smoke-tests -wp-prover cvc4 -wp-timeout 20 -wp-cache none \
	-wp-par "$(nproc 2>/dev/null || echo 2)" -wp-session session \
	-wp-warn-key pedantic-assigns=inactive) >"$log" 2>&1 || status=$?
rm -rf "$work/session"
[ ! -d "$run/session" ] || mv "$run/session" "$work/session"

# Every goal proven, smoke tests included: "Proved goals: N / N".
summary=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 of \2/p' "$log")
if [ "$status" -ne 0 ] || [ -z "$summary" ] || [ "${summary% of *}" != "${summary#* of }" ]; then
	grep -Ev '^\[wp\] \[[^]]*\] (Goal .* : Valid|Smoke-test )' "$log" >&2 || true
	# One line a goal not proven: its name and the verdict.
	awk '/^\[wp\] \[[^]]*\] (Goal|Smoke-test) / && !/ : Valid/ && !/\[Passed\]/ {
		verdict = $2; sub(/^\[/, "", verdict); sub(/\]$/, "", verdict)
		if ($0 ~ / : /) { verdict = $0; sub(/.* : /, "", verdict); sub(/ .*/, "", verdict) }
		if ($0 ~ /Smoke-test/) verdict = "an assumption is contradictory"
		name = $0; sub(/.*(Goal|Smoke-test) /, "", name); sub(/ .*/, "", name)
		print "unproven  " name " (" verdict ")" }' "$log" >&2
	echo "FAIL  $machine: ${summary:-no} goals proven (frama-c exit $status); the log: $log" >&2
	exit 1
fi
awk '/^\[wp\] Proved goals/ { on = 1; print; next } on && /^  / { print; next } { on = 0 }' "$log"
echo "ok    $machine: $summary goals proven, in $SECONDS s"
