#!/usr/bin/env bash
# fdt_prove.sh - prove the tree walk's ACSL contracts (kernel/fdt.c) with Frama-C's WP on one machine model; fails on any goal not proven
# SPDX-License-Identifier: MIT
#
# fdt_prove.sh MACHINE WORKDIR [SOURCE]
#
#   MACHINE  ppc32: the kernel's target, 32-bit size_t, plain char unsigned
#            (ppc32_machdep.ml); x86_64: Frama-C's gcc_x86_64, the host
#            that builds the walk's test and its fuzzers, 64-bit size_t,
#            plain char signed
#   WORKDIR  where the prover configuration, WP's session and the log go
#   SOURCE   the walk's source; the tree's kernel/fdt.c by default
#
# The source is read as C with its own header, kernel/fdt.h, and the two
# C library headers that takes (include/), and everything is proven with
# -wp-rte and the overflow and downcast checks on (every read valid, no
# pointer formed outside its object, no signed or unsigned sum wrapping, no
# value that does not fit where it is put), the terminates clauses and loop
# variants, and WP's smoke tests (no contradictory assumption, no dead
# code).  It fails, with its reason, on: a source it cannot read, a tool or
# prover missing, a run over FDT_PROOF_TIME seconds (default 1500), no
# goal at all, one goal unknown, timed out or failed, a named clause that
# gave no goal, and a warning that widens what is assumed.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
args "usage: fdt_prove.sh MACHINE WORKDIR [SOURCE]    (MACHINE: ppc32 or x86_64)" 2 3 "$@"
machine=$1
case $machine in
ppc32) model=(-load-script ppc32_machdep.ml -machdep ppc32) ;;
x86_64) model=(-machdep gcc_x86_64) ;;
*)
	echo "fdt_prove.sh: unknown machine $machine (ppc32 or x86_64)" >&2
	exit 2
	;;
esac
source=${3:-$root/kernel/fdt.c}
for f in "$source" "$root/kernel/fdt.h"; do
	if [ ! -f "$f" ] || [ ! -r "$f" ]; then
		echo "fdt_prove.sh: cannot read $f" >&2
		exit 1
	fi
done
source=$(realpath "$source")
limit=${FDT_PROOF_TIME:-1500}
mkdir -p "$2"
work=$(cd "$2" && pwd)

missing=()
for tool in frama-c:frama-c-base why3:why3 cvc4:cvc4 ocamlfind:ocaml-findlib \
	ocamlopt:ocaml timeout:coreutils; do
	command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool%%:*} (Debian: ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
	echo "fdt_prove.sh: missing ${missing[*]}; tools/deps.sh installs them" >&2
	exit 1
fi

# As prove.sh does: Frama-C runs in a directory of its own under TMPDIR,
# with copies of everything it reads named relative to it, so that no path
# of the checkout reaches a shell or Frama-C's split at commas.  One run at
# a time in a work directory.
cd "$work"
exec 9>>.lock
flock 9
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
case $run in
*,*)
	echo "fdt_prove.sh: the temporary directory $run holds a comma, at which Frama-C splits a file's path: set TMPDIR to a directory without one" >&2
	exit 1
	;;
esac
mkdir "$run/include"
cp "$here"/include/*.h "$root/kernel/fdt.h" "$run/include/"
cp "$here/ppc32_machdep.ml" "$run/"
cp "$source" "$run/fdt.c"

# The prover as why3 finds it, in the build tree.
export WHY3CONFIG=$work/why3.conf
rm -f "$WHY3CONFIG"
why3 config detect >why3-detect.log 2>&1 || {
	cat why3-detect.log >&2
	exit 1
}
if ! grep -q '^name = "CVC4"' "$WHY3CONFIG"; then
	echo "fdt_prove.sh: why3 does not find the prover CVC4 (why3-detect.log in $work)" >&2
	exit 1
fi

# The options, beyond prove.sh's:
# - the kernel's checks of unsigned overflow, of downcasts and of pointers
#   formed outside their object, which -wp-rte then proves;
# - -simplify-cfg: a switch's cases as gotos, so that WP sees where the
#   temporaries of a return in a case come into scope;
# - -wp-literals: the string literals' bytes, whose lengths fdt_compatible()
#   and fdt_bootargs() assert; -wp-split: a goal per conjunct and path;
# - -wp-check-memory-model: the typed model's separation hypotheses put in
#   each contract and proven at every call (those of the public functions,
#   which have no caller here, are their counter clauses);
# - -wp-auto wp:bitshift: WP's tactic that makes be32()'s shifts products.
log=$work/wp.log
status=0
(cd "$run" && timeout "$limit" frama-c -c11 -no-frama-c-stdlib "${model[@]}" \
	-cpp-extra-args="-nostdinc -Iinclude" fdt.c -simplify-cfg \
	-warn-unsigned-overflow -warn-unsigned-downcast -warn-signed-downcast \
	-warn-invalid-pointer \
	-wp -wp-rte -wp-literals -wp-split -wp-check-memory-model \
	-wp-auto wp:bitshift -wp-smoke-tests -wp-prover cvc4 \
	-wp-timeout "${FDT_PROOF_GOAL_TIME:-40}" -wp-cache none \
	-wp-par "$(nproc 2>/dev/null || echo 2)" -wp-session session \
	-wp-warn-key pedantic-assigns=inactive) >"$log" 2>&1 || status=$?
rm -rf "$work/session"
[ ! -d "$run/session" ] || mv "$run/session" "$work/session"
if [ "$status" -eq 124 ]; then
	echo "FAIL  $machine: the proof did not end within $limit s (FDT_PROOF_TIME); the log: $log" >&2
	exit 1
fi

failed=0
# Every goal proven, smoke tests included: "Proved goals: N / N", N > 0.
summary=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 of \2/p' "$log")
if [ "$status" -ne 0 ] || [ -z "$summary" ] || [ "${summary% of *}" != "${summary#* of }" ] ||
	[ "${summary#* of }" = 0 ]; then
	grep -a -E '^\[(kernel|wp)[^]]*\] .*(rror|aborted)' "$log" >&2 || true
	# One line a goal not proven: its name and the verdict.
	awk '/^\[wp\] \[[^]]*\] (Goal|Smoke-test) / && !/ : Valid/ && !/\[Passed\]/ {
		verdict = $2; sub(/^\[/, "", verdict); sub(/\]$/, "", verdict)
		if ($0 ~ / : /) { verdict = $0; sub(/.* : /, "", verdict); sub(/ .*/, "", verdict) }
		if ($0 ~ /Smoke-test/) verdict = "an assumption is contradictory, or code dead"
		name = $0; sub(/.*(Goal|Smoke-test) /, "", name); sub(/ .*/, "", name)
		print "unproven  " name " (" verdict ")" }' "$log" >&2
	if [ -z "$summary" ] && [ "$status" -ne 0 ]; then
		echo "FAIL  $machine: frama-c failed (exit $status) before any goal was proven; the log: $log" >&2
	elif [ -z "$summary" ] || [ "${summary#* of }" = 0 ]; then
		echo "FAIL  $machine: no goal at all: nothing was proven (frama-c exit $status); the log: $log" >&2
	else
		echo "FAIL  $machine: $summary goals proven (frama-c exit $status); the log: $log" >&2
	fi
	exit 1
fi

# Warnings.  Each fails the run but for two that add nothing to what is
# assumed: the ppc32 model's note that it defines no macro of its own (the
# source tests none), and WP's memory-model hypotheses of a function that
# either is static, so that -wp-check-memory-model proves them at each of
# its calls, or states them in its contract (requires counter:).  A goal
# proven with a warning of its own fails too.
static=$(awk 'prev ~ /^static / && /^[a-z_][a-z0-9_]*\(/ { sub(/\(.*/, ""); print }
	{ prev = $0 }' "$source")
stated=$(awk '/^\/\*@/ { c = 0 } /requires counter:/ { c = 1 }
	/^[a-z_][a-z0-9_]*\(/ { if (c) { sub(/\(.*/, ""); print } c = 0 }' "$source")
bad=$(awk -v static=" $(echo "$static" | tr '\n' ' ')" -v stated=" $(echo "$stated" | tr '\n' ' ')" '
	function fn_of(text) { sub(/.*for function \047/, "", text); sub(/\047.*/, "", text); return text }
	pending { pending = 0
		if ($0 ~ /Memory model hypotheses for function/) {
			f = fn_of($0)
			if (index(static, " " f " ") || index(stated, " " f " ")) next
		}
		print prev " " $0; next }
	/Warning: *$/ { pending = 1; prev = $0; next }
	/Warning:/ && !/^\[kernel\] Warning: machdep ppc32 has no registered macro/ { print; next }
	/^\[wp\] \[[^]]*\] (Goal|Smoke-test) .*warning/ { print }' "$log")
if [ -n "$bad" ]; then
	printf '%s\n' "$bad" | sed 's/^/warning   /' >&2
	echo "FAIL  $machine: WP or Frama-C warned, which widens what the proof assumes; the log: $log" >&2
	failed=1
fi

# Every named clause gave goals, all of them proven: a clause that Frama-C
# ignored, or one WP made nothing of, fails.  Clauses of a function's
# contract come before its name's line; loop invariants and assertions lie
# in its body.  A public function's requires have no caller here to prove
# them.
proven=$(sed -n 's/^\[wp\] \[[^]]*\] Goal \([^ ]*\) : Valid.*/\1/p' "$log")
while read -r fn kind name; do
	case $kind in
	lemma) re="^typed_lemma_${name}\$" ;;
	ensures) re="^typed_${fn}_(.+_)?ensures_${name}(_part[0-9]+)?\$" ;;
	assert) re="^typed_${fn}_assert_${name}(_part[0-9]+)?\$" ;;
	invariant) re="^typed_${fn}_loop_invariant_${name}_(preserved|established)(_part[0-9]+)?\$" ;;
	requires) re="^typed_[a-z0-9_]+_call_${fn}(_[0-9]+)?_requires_${name}(_part[0-9]+)?\$" ;;
	esac
	if ! grep -qE "$re" <<<"$proven"; then
		echo "clause    $kind $name of $fn: no proven goal" >&2
		failed=1
	fi
done < <(awk -v static=" $(echo "$static" | tr '\n' ' ')" '
	/\/\*@/ { acsl = 1 }
	acsl {
		line = $0
		while (match(line, /(requires|ensures|assert|loop invariant|lemma) +[a-z_][a-z0-9_]* *(\{[^}]*\})? *:/)) {
			c = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
			sub(/ *(\{[^}]*\})? *:$/, "", c); n = c; sub(/.* /, "", n)
			k = c; sub(/ +[a-z_0-9]*$/, "", k); sub(/^loop /, "", k)
			if (k == "lemma") print "- lemma " n
			else if (body) print fn " " k " " n
			else pend[++np] = k " " n
		}
	}
	/\*\// { acsl = 0 }
	/^[a-z_][a-z0-9_]*\(/ { fn = $0; sub(/\(.*/, "", fn); body = 1
		for (i = 1; i <= np; i++) {
			split(pend[i], kn, " ")
			if (kn[1] != "requires" || index(static, " " fn " ")) print fn " " pend[i]
		}
		np = 0 }
	/^}/ { body = 0 }' "$source")
if [ "$failed" -ne 0 ]; then
	echo "FAIL  $machine: $summary goals proven, but see above; the log: $log" >&2
	exit 1
fi
awk '/^\[wp\] Proved goals/ { on = 1; print; next } on && /^  / { print; next } { on = 0 }' "$log"
echo "ok    $machine: $summary goals proven, in $SECONDS s"
