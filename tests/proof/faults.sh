#!/usr/bin/env bash
# faults.sh - seed faults into strsep and the tree walk, each on both machine models, and show that the proof fails on each, and on what
# SPDX-License-Identifier: MIT
#
# faults.sh [--jobs N] [--] [BUILD [WORKDIR]]
#
#   BUILD    a configured host build (default build/host)
#   WORKDIR  where each run keeps its copy and its log, in WORKDIR/runs,
#            emptied first (default: a temporary directory, removed at the
#            end)
#   --jobs   runs at a time (default: the cores, at least 4)
#
# Each fault is a copy of strsep.cpp (or of kernel/fdt.c, the walk's
# table) made by a sed script, which prove.sh proves with only the
# properties named in the table, so that each run stops at the goal that
# catches it.  A fault is caught when prove.sh fails with the reason the
# table names, a goal left unproven for most; on the ppc32 model and on
# the unit's other one (strsep's i686, the walk's x86_64), where plain char
# is signed.  The provers are held to a number of steps, not seconds (but
# in the one run of the whole proof, as proof_ppc32 makes it), so that no
# load on the machine makes a fault look caught, and each goal that
# catches a fault must first prove within the same steps on the unit as it
# ships (the controls).  The last rows of strsep's table hold prove.sh's
# own checks to failing, each on a copy whose selected goals all prove:
# annotations other than the pinned ones (clauses deleted, with the whole
# proof; one admitted; a report forged in ghost code; an axiom, a narrower
# requires, a weaker ensures, each with the fault it hides), a source
# whose text as C is not its text as C++, one Frama-C cannot read, no
# goals, a goal left at the limit; the walk's last, a memory-model
# hypothesis its contract does not state.  The exit status is 1 when a
# fault is not caught or a control fails; CTRL-C, a TERM or a HUP stops
# every run and ends it with 128 and the signal's number.  The
# proof_faults test runs it.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
usage="usage: faults.sh [--jobs N] [--] [BUILD [WORKDIR]]    (BUILD: a configured host build, default build/host)"
# Runs at a time: the cores, and at least 4, as a run spends much of its
# time waiting on WP's scheduling rather than computing.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -ge 4 ] || jobs=4
operands=()
while [ $# -gt 0 ]; do
	case $1 in
	-h | --help) echo "$usage"; exit 0 ;;
	--jobs)
		[[ ${2-} =~ ^[1-9][0-9]*$ ]] || usage_error "--jobs takes a count"$'\n'"$usage"
		jobs=$2
		shift 2 ;;
	--) shift; operands+=("$@"); break ;;
	-*) usage_error "unknown option $1"$'\n'"$usage" ;;
	*) operands+=("$1"); shift ;;
	esac
done
if [ ${#operands[@]} -gt 2 ]; then usage_error "$usage"; fi
# Each path as cd and mkdir take it, whatever it begins with.
for i in "${!operands[@]}"; do
	case ${operands[i]} in /* | '') ;; *) operands[i]=./${operands[i]} ;; esac
done
build=${operands[0]:-$root/build/host}
if [ ! -f "$build/generated/strsep_checks.h" ]; then
	usage_error "no $build/generated/strsep_checks.h: configure the build first (cmake --preset host)"
fi
build=$(cd "$build" && pwd)
if [ ${#operands[@]} -eq 2 ]; then
	mkdir -p "${operands[1]}"
	work=$(cd "${operands[1]}" && pwd)/runs
	rm -rf "$work"
	mkdir "$work"
else
	work=$(mktemp -d)
	trap 'rm -rf "$work"' EXIT
fi
# The provers' bound, for the faults and their controls alike: about a
# second of CVC4's, where each catching goal proves in under 35,000.
steps=200000

# name|on|select|caught by|what it breaks|sed script
#   on: both, caught on both models; i686, caught there and proven on
#   ppc32 (the fault that only the signed model sees); ppc32, caught there
#   and proven on i686 (one that only the target's preprocessor sees);
#   once, a check of prove.sh's own, on ppc32.  select: FUNCTION[/BEHAVIOUR]:PROPERTY for prove.sh
#   --select, or - for the whole proof.  caught by: an extended regular
#   expression that one line of prove.sh's must match, from its start: the
#   reason.  A script of - proves the routine as it ships.
faults=(
	'cursor-on-delimiter|both|strsep:past_it|unproven  strsep_delimiter_ensures_past_it|leaves the cursor on the delimiter it zeroed|s/\*s++ = 0;/*s = 0;/'
	'terminator-unmatched|both|strsep:within_string|unproven  strsep_loop_invariant_within_string_preserved|the string'"'"'s terminator never ends the token: the scan runs past it|s/if (sc == c) {/if (sc == c \&\& c != 0) {/'
	'wrong-byte|both|strsep:zeroed|unproven  strsep_delimiter_ensures_zeroed|zeroes the byte after the delimiter|s/\*s++ = 0;/*++s = 0;/'
	'list-from-second|both|strsep:within_list|unproven  strsep_loop_invariant_within_list_established|scans the list from its second byte|s/spanp = delim;/spanp = delim + 1;/'
	'list-overread|both|strsep:mem_access|unproven  strsep_assert_rte_mem_access_7|reads one byte past the list'"'"'s terminator|s/} while (likely(sc != 0));/} while (likely(sc != 0 || *spanp != 0));/'
	'plain-char-list|i686|strsep:by_index|unproven  strsep_assert_by_index|reads a list byte as plain char: a byte of 128 or more is negative where char is signed|s/sc = (unsigned char)\*spanp++;/sc = *spanp++;/'
	'endless-loop|both|strsep:@terminates|unproven  strsep_terminates|loops forever on a delimiter byte of 128 or more (a loop that assigns nothing)|s/^\t\t\tsc = (unsigned char)\*spanp++;$/&\n\t\t\tif (sc >= 128)\n\t\t\t\t\/*@ loop assigns \\nothing; *\/\n\t\t\t\tfor (;;)\n\t\t\t\t\t;/'
	'endless-loop-unassigned|both|strsep:@ensures|warning   .*Missing assigns clause|the same loop without loop assigns: every goal selected proves, but WP assumes it assigns everything|s/^\t\t\tsc = (unsigned char)\*spanp++;$/&\n\t\t\tif (sc >= 128)\n\t\t\t\tfor (;;)\n\t\t\t\t\t;/'
	'recursive-cold-path|both|nullarg:@terminates|unproven  nullarg_terminates|the cold path calls itself forever instead of returning|s/^\treturn nullptr;$/\treturn nullarg(stringp, delim);/'
	'report-left-out|both|nullarg/delim_null:reported|unproven  nullarg_delim_null_ensures_reported|a null delim goes unreported: its check is gone (its line left empty)|s/^\tZENKNS_ASSERT(delim != NULL);$//'
	'no-reports|both|nullarg/stringp_null:@ensures|unproven  nullarg_stringp_null_ensures_reported|the cold path reports nothing: both checks gone (their lines left empty)|s/^\tZENKNS_ASSERT(\(stringp\|delim\) != NULL);$//'
	'reports-swapped|both|nullarg:condition|unproven  nullarg_call_kern_assert_report_check_requires_condition|delim is checked and reported before stringp|/^\tZENKNS_ASSERT(stringp != NULL);$/{h;d};/^\tZENKNS_ASSERT(delim != NULL);$/G'
	'wrong-line|both|nullarg:condition|unproven  nullarg_call_kern_assert_report_check_requires_condition|the checks a line lower: the reports name lines 77 and 78|s/^\tZENKNS_ASSERT(stringp != NULL);$/\t\/* checks *\/\n&/'
	'cursor-written-early|both|strsep:cursor_kept|unproven  strsep_loop_invariant_cursor_kept_established|the cursor written (null) before the scan, then again at its end|s/^\ttok = s;$/&\n\t*stringp = nullptr;/'
	'byte-order-split|ppc32|strsep:past_it|unproven  strsep_delimiter_ensures_past_it|the cursor left on the delimiter where __BYTE_ORDER__ is big-endian: the host'"'"'s preprocessor would read it as little|s/^\t\t\t\t\*s++ = 0;$/\t\t\t\t*s = 0;\n\t\t\t\ts += __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;/'
	'ensures-deleted|once|-|pinned    |zeroed and past_it deleted, and the cursor left on the delimiter to match: every goal left proves|/^    ensures zeroed:/d;/^    ensures past_it:/d;s/\*s++ = 0;/*s = 0;/'
	'ensures-admitted|once|strsep/delimiter:@ensures|pinned    |zeroed admitted: assumed, no longer proven|s/^    ensures zeroed:/    admit ensures zeroed:/'
	'ghost-forged|once|nullarg/delim_null:reported|pinned    |delim'"'"'s check gone, its report forged in ghost code that writes the reporter'"'"'s state|s/^\tZENKNS_ASSERT(delim != NULL);$/\t\/*@ ghost if (delim == 0) { kern_assert_state.previous = kern_assert_state.latest; kern_assert_state.latest.line = 77; kern_assert_state.calls = kern_assert_state.calls == 4294967295u ? 0u : kern_assert_state.calls + 1u; } *\//'
	'axiom-added|both|strsep:by_index|pinned    |an axiom that no char is negative, and a list byte read as plain char: by_index proves on i686|s/^  logic integer byte{L}(char \*p) = (unsigned char)\*p;$/&\n  axiomatic Plain {\n    axiom plain_bytes{L}: \\forall char *p; *p >= 0;\n  }/;s/sc = (unsigned char)\*spanp++;/sc = *spanp++;/'
	'requires-narrowed|both|strsep:by_index|pinned    |a requires that the list'"'"'s bytes are below 128, and a list byte read as plain char: by_index proves on i686|s/^  terminates \\true;$/  requires short_bytes:\n    stringp != \\null \&\& delim != \\null \&\& *stringp != \\null ==>\n      \\forall integer k; 0 <= k <= length(delim) ==> delim[k] >= 0;\n&/;s/sc = (unsigned char)\*spanp++;/sc = *spanp++;/'
	'ensures-weakened|once|strsep:past_it|pinned    |past_it weakened to let the cursor stay on the delimiter, where the code leaves it|s/^    ensures past_it: \*stringp == \\result + token_end{Pre}(\\result, delim) + 1;$/    ensures past_it: *stringp == \\result + token_end{Pre}(\\result, delim) + 1 ||\n      *stringp == \\result + token_end{Pre}(\\result, delim);/;s/\*s++ = 0;/*s = 0;/'
	'cplusplus-split|once|strsep:past_it|source    .*: #ifdef __cplusplus: a preprocessor conditional|the cursor left on the delimiter in the C++ the compilers read, not in the C the proof reads|s/^\t\t\t\t\*s++ = 0;$/#ifdef __cplusplus\n\t\t\t\t*s = 0;\n#else\n&\n#endif/'
	'char-literal-size|once|strsep:past_it|source    .*: sizeof: reads the type|the cursor moved past the delimiter by sizeof('"'"'0'"'"') == 4, true in C, false in C++|s/^\t\t\t\t\*s++ = 0;$/\t\t\t\t*s = 0;\n\t\t\t\ts += sizeof('"'"'0'"'"') == 4;/'
	'macro-in-annotations|once|strsep:@ensures|pinned    |a #define that turns each ensures after it into one that holds of nothing, and the delimiter never zeroed: the annotations'"'"' text unchanged, what they say not|s/^#include <zenkns_assert.h>$/&\n#define ensures ensures \\true ||/;s/\*s++ = 0;/s++;/'
	'carriage-return|once|strsep:past_it|source    .*: a carriage return|a carriage return that ends a // comment for the compilers, and an annotation after it that the pin'"'"'s reading takes for the comment'"'"'s|s/^\t\t\t\t\*s++ = 0;$/\t\t\t\t\/\/ the delimiter\r\/*@ assert c != 0; *\/\n&/'
	'unreadable|once|strsep:token|FAIL  ppc32: Frama-C could not read|a check without its semicolon|s/ZENKNS_ASSERT(delim != NULL);/ZENKNS_ASSERT(delim != NULL)/'
	'no-goals|once|strsep:no_such_clause|no goals|the routine as it ships, with a selection that holds nothing|-'
	'step-limit|once|nullarg/stringp_null:@exits|unproven  nullarg_stringp_null_exits_reported \(Step limit\)|the routine as it ships, its provers held to 20,000 steps: a goal at the limit fails|-'
)
# The tree walk's, in the same form: both, on ppc32 and x86_64.
walk_faults=(
	'span-off-by-one|both|span:null|unproven  span_outside_ensures_null|span() takes one byte past the block|s/ n > size - off)$/ n > size - off + 1)/'
	'length-unchecked|both|next_tag:prop|unproven  next_tag_ensures_prop|a property'"'"'s value taken without its length checked|s/(tag->val = span(b, size, at + 12, tag->len))/(tag->val = span(b, size, at + 12, 0))/'
	'alignment-down|both|next_tag:node|unproven  next_tag_ensures_node|the tag walk rounds the next tag'"'"'s offset down, not up|s/\*off = (end + 3) \/ 4 \* 4;/*off = end \/ 4 * 4;/'
	'progress-skipped|both|fdt_string_index:@variant|unproven  fdt_string_index_loop_variant_decrease|fdt_string_index() does not step past a string'"'"'s 0|s/for (uint32_t i = 0; i < len; i++, n++) {/for (uint32_t i = 0; i < len; n++) {/'
	'signed-counter|both|fdt_string_index:signed_overflow|unproven  fdt_string_index_assert_rte_signed_overflow_2|fdt_string_index() counts bytes in an int, which can overflow|s/for (uint32_t i = 0; i < len; i++, n++) {/for (int i = 0; i < (int)len; i++, n++) {/'
	'sum-wraps|both|span:unsigned_overflow|unproven  span_assert_rte_unsigned_overflow|span() adds offset and length before comparing: the sum wraps|s/if (off > size .* n > size - off)/if (off + n > size)/'
	'uncounted|both|span:counted|unproven  span_ensures_counted|span() does not count its reads|s/^\tfdt_spans++;$/\t;/'
	'name-past-strings|both|find_prop:block|unproven  find_prop_call_string_is_requires_block|find_prop() compares a name over the bytes from the strings block to the tree'"'"'s end, past the block|s/string_is(strings, t->strings_size, tag.nameoff,/string_is(strings, t->size - t->strings_off, tag.nameoff,/'
	'reservation-past-end|both|fdt_next_reservation:cursor|unproven  fdt_next_reservation_ensures_cursor|fdt_next_reservation() hands out the terminating entry and moves past it, its next read after the block|/^\tif (\*size == 0)$/,/^\t\treturn FDT_NO_PROP;$/d'
	'header-problem-offset|both|fdt_open:problem_at|unproven  fdt_open_ensures_problem_at|fdt_open() reports an old version at the readable size rather than at the version field|s/AT_VERSION, version);/have, version);/'
	'child-at-name|both|fdt_next_child:child|unproven  fdt_next_child_loop_invariant_child_preserved|fdt_next_child() records the offset of the child'"'"'s name as that of its tag|s/child->at = tag.at;/child->at = tag.at + 4;/'
	'cursor-unaligned|both|fdt_next_child:cursor|unproven  fdt_next_child_ensures_cursor|fdt_next_child() leaves the cursor a byte past a 4-byte boundary|s/\*cursor = off;/*cursor = off + (off < t->struct_size);/'
	'claimed-shifted|both|fdt_claimed/tree:totalsize|unproven  fdt_claimed_tree_ensures_totalsize|fdt_claimed() hands out totalsize shifted right by 8 bits|s/return fdt_totalsize(p);/return fdt_totalsize(p) >> 8;/'
	'problem-unnamed|both|check_structure:what|unproven  check_structure_call_problem_value_[0-9_]*requires_what|a problem recorded without its message (a null what)|s/"a tag after the root node'"'"'s end",/NULL,/'
	'children-rewalked|both|fdt_next_child:reads_child|unproven  fdt_next_child_ensures_reads_child|fdt_next_child() looks for the node again on every call, from the tree'"'"'s start|/^\tif (off == 0 \&\& (st = find_node(t, node, \&off, why)) != FDT_FOUND)$/{s//\tuint32_t again;\n\tif ((st = find_node(t, node, \&again, why)) != FDT_FOUND)/;n;s/$/\n\tif (off == 0)\n\t\toff = again;/}'
	'counter-unstated|once|fdt_child_prop:value|warning   .*Memory model hypotheses for function .fdt_child_prop.|fdt_child_prop()'"'"'s contract without its counter clauses: WP assumes them|/requires child: /,/^fdt_child_prop(/{/requires counter:/d}'
	'hidden-static|once|fdt_prop:@ensures|warning   .*Memory model hypotheses for function .fdt_prop.|fdt_prop() reads a static of its own that no contract names: WP assumes it lies apart from the counter|s/^#include "fdt.h"$/&\nstatic const uint32_t first_tag[1] = {0};/;s/^\tuint32_t off = 0;$/\tuint32_t off = first_tag[0];/'
)

# shellcheck disable=SC2317 # run by xargs
# run KIND UNIT NAME MACHINE SELECT CAUGHT-BY SCRIPT: one run, its verdict
# on one line in $work/NAME.MACHINE.verdict (the walk's names led by
# fdt-).  KIND: fault (must fail with CAUGHT-BY), proven (must pass),
# control (the unit as it ships, must pass).
run() {
	local kind=$1 unit=$2 name=$3 machine=$4 sel=$5 by=$6 script=$7 dir out copy limit=$steps src counts
	local opts=(--unit "$unit" --steps "$limit" --jobs 4)
	case $unit in
	strsep) src=$root/common/lib/libc/string/strsep.cpp ;;
	fdt) src=$root/kernel/fdt.c ;;
	esac
	dir=$work/$name.$machine
	[ "$kind" != control ] || dir=$work/control-$unit.$machine
	mkdir -p "$dir"
	copy=$src
	if [ "$kind" != control ] && [ "$script" != - ]; then
		copy=$dir/${src##*/}
		sed "$script" "$src" >"$copy"
		if cmp -s "$copy" "$src"; then
			echo "$name $machine: the script did not apply" >"$dir.verdict"
			return
		fi
	fi
	[ "$name" != step-limit ] || opts=(--unit "$unit" --steps 20000 --jobs 4)
	# The whole proof as proof_ppc32 runs it, time-bounded: one of its
	# goals takes more steps than the faults' bound.
	if [ "$sel" = - ]; then opts=(--unit "$unit" --jobs 8); else opts+=(--select "$sel"); fi
	SECONDS=0
	if out=$(bash "$here/prove.sh" "${opts[@]}" -- "$machine" "$build" "$dir/work" "$copy" 2>&1); then
		case $kind in
		fault) echo "NOT caught  $name on $machine: every goal proven" ;;
		*) echo "ok  $kind $name on $machine: $(printf '%s\n' "$out" | tail -n 1)" ;;
		esac
	else
		printf '%s\n' "$out" >"$dir/out"
		if [ "$kind" = fault ] && grep -Eq "^($by)" <<<"$out"; then
			counts=$(sed -n 's/^FAIL  [^:]*: \([0-9]* of [0-9]* goals proven\),.*/\1/p' <<<"$out")
			echo "caught  $name on $machine, in $SECONDS s${counts:+ ($counts)}: $(grep -Em 1 "^($by)" <<<"$out")"
		else
			echo "FAILED  $kind $name on $machine: $(grep -E '^(FAIL|unproven|warning|missing|no goals)' <<<"$out" | head -n 3 | paste -sd ';' -) (in $dir/out)"
		fi
	fi >"$dir.verdict"
}
export -f run
export work root here build steps

# The runs: each fault on its models, and on each model a control: every
# goal of the selections that catch a fault, on the unit as it ships
# (strsep's exits clauses left out: none catches a fault, and the stringp
# one takes more steps than the bound).
tasks=()
# add_tasks UNIT OTHER ROW...: each row's runs, on ppc32 and the unit's
# OTHER model, and the unit's controls.
add_tasks() {
	local u=$1 other=$2 f name on sel by script fcts=() props=() control
	shift 2
	for f in "$@"; do
		IFS='|' read -r name on sel by _ script <<<"$f"
		[ "$u" = strsep ] || name=fdt-$name
		case $on in
		both) tasks+=("fault|$u|$name|ppc32|$sel|$by|$script" "fault|$u|$name|$other|$sel|$by|$script") ;;
		i686) tasks+=("fault|$u|$name|$other|$sel|$by|$script" "proven|$u|$name|ppc32|$sel|$by|$script") ;;
		ppc32) tasks+=("fault|$u|$name|ppc32|$sel|$by|$script" "proven|$u|$name|$other|$sel|$by|$script") ;;
		once) tasks+=("fault|$u|$name|ppc32|$sel|$by|$script") ;;
		esac
		if [ "$on" != once ]; then
			fcts+=("${sel%%[:/]*}")
			props+=("${sel#*:}")
		fi
	done
	control="$(printf '%s\n' "${fcts[@]}" | sort -u | paste -sd , -):$(printf '%s\n' "${props[@]}" | sort -u | paste -sd , -)"
	[ "$u" != strsep ] || control+=,-@exits
	tasks+=("control|$u|$u|ppc32|$control|-|-" "control|$u|$u|$other|$control|-|-")
}
add_tasks strsep i686 "${faults[@]}"
add_tasks fdt x86_64 "${walk_faults[@]}"
echo "== faults.sh: $((${#faults[@]} + ${#walk_faults[@]})) faults, ${#tasks[@]} runs, $jobs at a time, provers held to $steps steps"
# xargs and the runs are a job of their own, a process group that an
# interrupt stops whole (each prove.sh stops its Frama-C and provers).
runs=
# shellcheck disable=SC2317 # called by the traps
stop() {
	if [ -n "$runs" ]; then
		kill -TERM -- "-$runs" 2>/dev/null || true
		wait "$runs" 2>/dev/null || true
	fi
	echo "faults.sh: interrupted (SIG$1): the runs stopped, nothing judged" >&2
	signal_exit "$1"
}
on_signals stop
printf '%s\n' "${tasks[@]}" >"$work/tasks"
set -m
# shellcheck disable=SC2016 # $1 is the inner shell's
xargs -a "$work/tasks" -d '\n' -P "$jobs" -I{} bash -c 'IFS="|" read -r k u n m s b x <<<"$1"; run "$k" "$u" "$n" "$m" "$s" "$b" "$x"' _ {} </dev/null &
runs=$!
set +m
wait "$runs"
runs=

bad=0
for f in "${faults[@]}" - "${walk_faults[@]}"; do
	if [ "$f" = - ]; then
		prefix=fdt-
		echo "== the tree walk's"
		continue
	fi
	IFS='|' read -r name on sel by what _ <<<"$f"
	echo "== ${prefix-}$name: $what"
	for v in "$work/${prefix-}$name".*.verdict; do
		sed 's/^/   /' "$v"
		grep -q '^\(caught\|ok\)  ' "$v" || bad=1
	done
done
echo "== controls: the goals that catch the faults prove on each unit as it ships"
for v in "$work"/control-*.verdict; do
	sed 's/^/   /' "$v"
	grep -q '^ok  ' "$v" || bad=1
done
[ $bad -eq 0 ] && echo "== every fault caught, every control proven"
exit $bad
