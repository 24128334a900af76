#!/usr/bin/env bash
# prove.sh - prove strsep's or the tree walk's ACSL contracts with Frama-C's WP on one machine model; fails on a goal not proven, a warning, a clause missing
# SPDX-License-Identifier: MIT
#
# prove.sh [--unit UNIT] [--select FUNCTION[/BEHAVIOUR]:PROPERTY] [--steps N] [--jobs N] MACHINE BUILD WORKDIR [SOURCE]
#
#   UNIT     strsep (the default): the routine, common/lib/libc/string/
#            strsep.cpp; fdt: the kernel's tree walk, kernel/fdt.c
#   MACHINE  ppc32: the unit's and the kernel's target, plain char unsigned
#            (ppc32_machdep.ml); for strsep, i686: Frama-C's gcc_x86_32,
#            plain char signed, as on the ports that have it; for fdt,
#            x86_64: Frama-C's gcc_x86_64, the host that builds the walk's
#            test and fuzzers, 64-bit size_t and plain char signed
#   BUILD    a configured build: for strsep its kernel-lib/include/zenkns.h,
#            and generated/strsep_checks.h, where the build names the source
#   WORKDIR  where the prover configuration, WP's session, the log and the
#            properties' report go
#   SOURCE   the unit's source; the tree's by default
#   --select only the properties PROPERTY (a name, or a WP category such as
#            @terminates) of FUNCTION (of its BEHAVIOUR), as faults.sh runs
#            its copies; each may be a list, and a property led by - is
#            left out, as WP's -wp-fct, -wp-bhv and -wp-prop take them: the
#            checks of the whole proof (clauses, statuses, smoke tests) are
#            left out
#   --steps  each prover call bounded by N of CVC4's steps, which no load
#            on the machine changes, rather than by 20 s
#   --jobs   provers at a time (default: the cores)
#
# The source is read as C (strsep's with strsep_proof.h before it, the
# walk's with its own header and include/'s two of the C library), and
# everything is proven with -wp-rte (every read and write valid, no
# overflow; for the walk also no unsigned sum that wraps, no downcast that
# loses a value, no pointer formed outside its object), the terminates
# clauses and loop variants, and WP's smoke tests (no contradictory
# assumption, no dead code).  The run fails, naming the reason, when
# Frama-C cannot read the source or a prover is missing; when a goal is
# not proven (unknown, failed, out of time or steps: nothing passes on a
# limit); when there are no goals; on any warning of Frama-C's but the
# ppc32 model's lack of a predefined macro and, for the walk, WP's
# memory-model hypotheses of a function that is static (which
# -wp-check-memory-model proves at each of its calls) or states them in
# its contract (requires counter:); when a clause listed in the unit's
# list (clauses or fdt_clauses, next to this file) is not among the proven
# goals, or one proven is not listed; and when a property's status is
# other than Valid, but the reporter's contract, which is assumed.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
usage="usage: prove.sh [--unit UNIT] [--select FUNCTION[/BEHAVIOUR]:PROPERTY] [--steps N] [--jobs N] MACHINE BUILD WORKDIR [SOURCE]    (UNIT: strsep or fdt; MACHINE: ppc32, or i686 for strsep, x86_64 for fdt)"
unit=strsep select='' steps='' jobs=$(nproc 2>/dev/null || echo 2)
operands=()
while [ $# -gt 0 ]; do
	case $1 in
	-h | --help) echo "$usage"; exit 0 ;;
	--unit | --select | --steps | --jobs)
		if [ $# -lt 2 ] || [ -z "$2" ]; then usage_error "$1 needs a value"$'\n'"$usage"; fi
		case $1 in
		--unit)
			case $2 in strsep | fdt) unit=$2 ;; *) usage_error "no unit $2 (strsep or fdt)" ;; esac ;;
		--select)
			[[ $2 =~ ^[a-z_,]+(/[a-z_,]+)?:[-@a-z_,]+$ ]] ||
				usage_error "--select FUNCTION[/BEHAVIOUR]:PROPERTY, not $2"
			select=$2 ;;
		*)
			[[ $2 =~ ^[1-9][0-9]*$ ]] || usage_error "$1 takes a count, not $2"
			if [ "$1" = --steps ]; then steps=$2; else jobs=$2; fi ;;
		esac
		shift 2 ;;
	-*) usage_error "unknown option $1"$'\n'"$usage" ;;
	*) operands+=("$1"); shift ;;
	esac
done
if [ ${#operands[@]} -lt 3 ] || [ ${#operands[@]} -gt 4 ]; then usage_error "$usage"; fi
machine=${operands[0]}
case $unit/$machine in
*/ppc32) model=(-load-script ppc32_machdep.ml -machdep ppc32) ;;
strsep/i686) model=(-machdep gcc_x86_32) ;;
fdt/x86_64) model=(-machdep gcc_x86_64) ;;
strsep/*) usage_error "unknown machine $machine (ppc32 or i686)" ;;
*) usage_error "unknown machine $machine for fdt (ppc32 or x86_64)" ;;
esac
[ -d "${operands[1]}" ] || usage_error "no such build directory: ${operands[1]}"
build=$(cd "${operands[1]}" && pwd)
if [ "$unit" = strsep ]; then
	for f in kernel-lib/include/zenkns.h generated/strsep_checks.h; do
		[ -f "$build/$f" ] || usage_error "no $build/$f: configure the build first (cmake --preset host)"
	done
fi
mkdir -p "${operands[2]}"
work=$(cd "${operands[2]}" && pwd)
case $unit in
strsep) source=$root/common/lib/libc/string/strsep.cpp clauses=$here/clauses ;;
fdt) source=$root/kernel/fdt.c clauses=$here/fdt_clauses ;;
esac
[ ${#operands[@]} -lt 4 ] || { need_file "${operands[3]}"; source=$(realpath "${operands[3]}"); }
start=$SECONDS

missing=()
for tool in frama-c:frama-c-base why3:why3 cvc4:cvc4 ocamlfind:ocaml-findlib ocamlopt:ocaml; do
	command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool%%:*} (Debian: ${tool#*:})")
done
if [ ${#missing[@]} -gt 0 ]; then
	echo "FAIL  $machine: missing ${missing[*]}; tools/deps.sh installs them" >&2
	exit 1
fi

# strsep's source goes where the build has it, under the name the build
# gives it (strsep_checks.h): mapped to that name, __FILE__ in the reports
# reads as the unit's does.
if [ "$unit" = strsep ]; then
	name=$(sed -n 's/^#define STRSEP_SOURCE "\([A-Za-z0-9_./-]*\)"$/\1/p' "$build/generated/strsep_checks.h")
	case /$name/ in
	// | *//* | */../* | */./*)
		echo "FAIL  $machine: $build/generated/strsep_checks.h names no source (STRSEP_SOURCE)" >&2
		exit 1
		;;
	esac
else
	name=fdt.c
fi

# Frama-C hands the preprocessor's arguments and the machine model's
# compilation to sh unquoted, and splits a source file's path at its
# commas: it runs in a directory of its own under TMPDIR, which holds
# copies of the headers, the model and the source, each named relative to
# it, so that the checkout's path (blanks, quotes, parentheses, commas)
# never reaches a shell or that split.  WP's session is kept in WORKDIR.
cd "$work"
# One run at a time in a work directory: the next waits for this one.
exec 9>>.lock
flock 9
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
if [[ ! $run =~ ^[A-Za-z0-9_./-]+$ ]]; then
	echo "FAIL  $machine: the temporary directory $run holds characters that Frama-C's commands split or a shell reads: set TMPDIR to a plain path" >&2
	exit 1
fi
mkdir -p "$run/include" "$run/$(dirname "$name")"
if [ "$unit" = strsep ]; then
	cp "$here/strsep_proof.h" "$build/kernel-lib/include/zenkns.h" \
		"$root/kernel-lib/src/zenkns_assert.h" "$build/generated/strsep_checks.h" "$run/include/"
	cpp="-x c -nostdinc -include include/strsep_proof.h -Iinclude -DZENKNS_SOURCE -fmacro-prefix-map=$run/="
	kernel=()
else
	cp "$here"/include/*.h "$root/kernel/fdt.h" "$run/include/"
	cpp="-nostdinc -Iinclude"
	# A switch's cases as gotos (-simplify-cfg), so that WP sees where the
	# temporaries of a return in a case come into scope; the checks that
	# back the walk's "cannot wrap" comments.
	kernel=(-c11 -simplify-cfg -warn-unsigned-overflow -warn-unsigned-downcast
		-warn-signed-downcast -warn-invalid-pointer)
fi
cp "$here/ppc32_machdep.ml" "$run/"
cp "$source" "$run/$name"

# The provers as why3 finds them, in the build tree: nothing is read from
# or written to the home directory.
export WHY3CONFIG=$work/why3.conf
rm -f "$WHY3CONFIG"
if ! why3 config detect >why3-detect.log 2>&1 || ! grep -q '^name = "CVC4"' "$WHY3CONFIG"; then
	cat why3-detect.log >&2
	echo "FAIL  $machine: why3 finds no CVC4 (Debian: cvc4)" >&2
	exit 1
fi

# Only the project's headers: none of Frama-C's own C library.  WP's
# pedantic-assigns notes ask for \from clauses, which say what each written
# value depends on; the contract gives the values themselves instead.
# -wp-literals gives the provers the bytes of the string literals, which
# the reports' texts are compared with.
wp=(-wp -wp-rte -wp-literals -wp-prover cvc4 -wp-par "$jobs" -wp-cache none
	-wp-warn-key pedantic-assigns=inactive)
# The walk's: a goal per conjunct and path; the typed model's separation
# hypotheses put in each contract and proven at every call; WP's tactic
# that makes be32()'s shifts products.
[ "$unit" = strsep ] || wp+=(-wp-split -wp-check-memory-model -wp-auto wp:bitshift)
if [ -n "$steps" ]; then
	wp+=(-wp-steps "$steps" -wp-timeout 60)
else
	wp+=(-wp-timeout 20)
fi
if [ -n "$select" ]; then
	fct=${select%%:*}
	wp+=(-wp-fct "${fct%/*}" "-wp-prop=${select#*:}")
	[ "$fct" = "${fct%/*}" ] || wp+=(-wp-bhv "${fct#*/}")
else
	wp+=(-wp-smoke-tests -wp-session session -then -report-csv "$work/report.csv")
fi
log=$work/wp.log
rm -f "$work/report.csv"
status=0
(cd "$run" && timeout 1200 frama-c -no-frama-c-stdlib "${model[@]}" -cpp-extra-args="$cpp" \
	"$name" "${kernel[@]}" "${wp[@]}") >"$log" 2>&1 || status=$?
rm -rf "$work/session"
[ ! -d "$run/session" ] || mv "$run/session" "$work/session"

# The functions whose memory-model hypotheses hold (the walk's only,
# which -wp-check-memory-model makes goals): the static ones, whose every
# call proves them, and those whose contract states them (requires
# counter:), which no call here has.
accept=
if [ "$unit" = fdt ]; then
	accept=$(awk 'prev ~ /^static / && /^[a-z_][a-z0-9_]*\(/ { sub(/\(.*/, ""); print }
		/^\/\*@/ { c = 0 } /requires counter:/ { c = 1 }
		/^[a-z_][a-z0-9_]*\(/ { if (c) { sub(/\(.*/, ""); print } c = 0 }
		{ prev = $0 }' "$source" | sort -u | paste -sd ' ' -)
fi

# Each reason for failing, a line each: "unproven NAME (VERDICT)",
# "warning TEXT", "missing NAME", "unlisted NAME", "status ...".
reasons=$(
	# Warnings, each with the lines that continue it; those of memory-model
	# hypotheses of the functions in $accept dropped whole.
	awk -v machine="$machine" -v accept=" $accept " '
		function flush() {
			if (w && !(match(all, /Memory model hypotheses for function \047[a-z0-9_]+\047/) &&
				index(accept, " " substr(all, RSTART + 38, RLENGTH - 39) " ")))
				printf "\nwarning   %s", all
			w = 0 }
		/^\[[a-z0-9:_-]+\] / { flush() }
		/^\[[a-z0-9:_-]+\] .*[Ww]arning:/ { w = 1; text = $0; sub(/^\[[^]]*\] /, "", text); all = text
			if (machine == "ppc32" && text ~ /machdep ppc32 has no registered macro/) w = 0
			next }
		w && /^ / { t = $0; sub(/^ +/, "", t); all = all (text ~ /: $/ ? "" : " ") t; text = t }
		END { flush(); print "" }' "$log" | sed '/^$/d'
	# Goals and smoke tests not proven.
	awk '/^\[wp\] \[[^]]*\] (Goal|Smoke-test) / && !/ : Valid/ && !/\[Passed\]/ {
		verdict = $2; sub(/^\[/, "", verdict); sub(/\]$/, "", verdict)
		if ($0 ~ / : /) { verdict = $0; sub(/.* : /, "", verdict); sub(/ \(.*/, "", verdict) }
		if ($0 ~ /Smoke-test/) verdict = "an assumption is contradictory"
		name = $0; sub(/.*(Goal|Smoke-test) (typed_)?/, "", name); sub(/ .*/, "", name)
		print "unproven  " name " (" verdict ")" }' "$log"
)
summary=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
proven=${summary% *} goals=${summary#* }
if [ "$status" -ne 0 ]; then
	grep -Ev '^\[wp\] \[[^]]*\] (Goal .* : Valid|Smoke-test )' "$log" | tail -n 30 >&2
	if [ "$status" -eq 124 ]; then
		echo "FAIL  $machine: Frama-C did not end within 1200 s; the log: $log" >&2
	else
		echo "FAIL  $machine: Frama-C could not read or prove the source (exit $status); the log: $log" >&2
	fi
	exit 1
fi
if [ -z "$summary" ] || [ "$goals" -eq 0 ]; then
	reasons+=$'\n'"no goals: nothing was proven"
fi

# The contract's clauses, as WP names their goals without its "typed_"
# and "_partN", every goal but the hints and the memory-safety ones: each
# must be proven, and each proven one listed.
hints="^($(sed -n 's/^\([a-z_][a-z0-9_]*\)(.*/\1/p' "$source" | sort -u | paste -sd '|' -))_(assert|loop_invariant|loop_assigns)(_|\$)"
# With --select, the listed clauses that the selection covers.
in_selection() {
	local fcts=${select%%:*} props=${select#*:} bhvs='' f b p pre inc=() exc=()
	case $fcts in */*) bhvs=${fcts#*/} fcts=${fcts%/*} ;; esac
	for f in ${fcts//,/ }; do
		for b in ${bhvs//,/ } -; do
			if [ "$b" = - ]; then
				[ -z "$bhvs" ] || continue
				pre="${f}_(.*_)?"
			else
				pre="${f}_${b}_"
			fi
			for p in ${props//,/ }; do
				case $p in
				-@*) exc+=("_${p#-@}(_|\$)") ;;
				-*) exc+=("_${p#-}\$") ;;
				@*) inc+=("^$pre${p#@}(_|\$)") ;;
				*) inc+=("^$pre(.*_)?$p\$") ;;
				esac
			done
		done
	done
	[ ${#inc[@]} -gt 0 ] || return 0
	grep -E "$(IFS='|'; echo "${inc[*]}")" |
		{ if [ ${#exc[@]} -gt 0 ]; then grep -Ev "$(IFS='|'; echo "${exc[*]}")"; else cat; fi; } || true
}
if [ -n "$summary" ]; then
	listed=$(sed 's/#.*//; /^[[:space:]]*$/d; s/[[:space:]]//g' "$clauses" | sort -u)
	got=$(sed -n 's/^\[wp\] \[[^]]*\] Goal \(typed_\)\{0,1\}\([a-z0-9_]*\) : Valid.*/\2/p' "$log" |
		sed 's/_part[0-9]*$//' | grep -Ev "$hints" | sort -u || true)
	[ -z "$select" ] || listed=$(in_selection <<<"$listed")
	reasons+=$'\n'$(comm -23 <(printf '%s\n' "$listed") <(printf '%s\n' "$got") |
		sed "s/^/missing   /; s/\$/: listed in tests\/proof\/${clauses##*/}, not among the proven goals/")
fi
if [ -z "$select" ] && [ -n "$summary" ]; then
	reasons+=$'\n'$(comm -13 <(printf '%s\n' "$listed") <(printf '%s\n' "$got") |
		sed "s/^/unlisted  /; s/\$/: proven, not listed in tests\/proof\/${clauses##*/}/")
	# The consolidated status of every property: Valid, or assumed for
	# the reporter's own contract.
	if [ ! -s "$work/report.csv" ]; then
		reasons+=$'\n'"status    no report of the properties ($work/report.csv)"
	else
		reasons+=$'\n'$(awk -F'\t' 'NR > 1 && NF >= 7 &&
			!($6 == "Valid" || ($4 == "kern_assert_report" && $6 == "Considered valid")) {
			print "status    " $4 ", " $5 ": " $6 ": " substr($7, 1, 100) }' "$work/report.csv")
	fi
fi
reasons=$(printf '%s\n' "$reasons" | sed '/^$/d')
if [ -n "$reasons" ]; then
	printf '%s\n' "$reasons" >&2
	echo "FAIL  $machine: ${proven:-no} of ${goals:-no} goals proven, $(printf '%s\n' "$reasons" | wc -l) reasons above; the log: $log" >&2
	exit 1
fi
awk '/^\[wp\] Proved goals/ { on = 1; print; next } on && /^  / { print; next } { on = 0 }' "$log"
if [ -n "$select" ]; then
	echo "ok    $machine: $proven of $goals goals proven (only $select), in $((SECONDS - start)) s"
else
	assumed=$(awk -F'\t' 'NR > 1 && NF >= 7 && $6 == "Considered valid"' "$work/report.csv" | wc -l)
	assumed_whose=
	[ "$unit" != strsep ] || assumed_whose=", the reporter's"
	echo "ok    $machine: $proven of $goals goals proven, the $(grep -c . <<<"$listed") clauses of tests/proof/${clauses##*/} among them; $assumed properties assumed${assumed_whose}; in $((SECONDS - start)) s"
fi
