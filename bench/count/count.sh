#!/usr/bin/env bash
# count.sh - count exactly the instructions zenkns_strsep executes on ppc32, per workload, and fit its costs
# SPDX-License-Identifier: MIT
#
# count.sh --program WORKLOADS --archive LIBZENKNS.A [--nm NM] [--objdump OBJDUMP]
#          [--qemu QEMU [--cpu CPU]] [{--check | --against} CALL BYTE COMPARISON CODE]
#
# WORKLOADS is bench/count/workloads.c linked static for ppc32 against
# LIBZENKNS.A.  Each workload runs under user-mode qemu with one instruction
# per translation block and no chaining (-singlestep -d nochain,exec), the
# log filtered to the unit's functions as the linked program's symbol table
# places them; every logged block is then one instruction of the unit.
#
# Prints, per workload, the contract's calls, scanned bytes and comparisons
# with the instructions counted, then the least-squares cost per call, per
# scanned byte and per comparison, the worst residual, the cost of a call
# with a null cursor and the size of the unit's code.  With --check, exits 1
# when a cost rises above CALL, BYTE or COMPARISON instructions or the code
# above CODE bytes; with --against, shows how the figures stand to those
# limits and exits 0 (for a unit built with other flags, which the limits
# do not hold).  --cpu is qemu's -cpu.  The counts are deterministic: the
# same archive always gives the same figures.  A workload that does not
# run, or a count that is not a number, fails the run, --against too.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/../../tools/lib.sh"

nm=powerpc-linux-gnu-nm objdump=powerpc-linux-gnu-objdump qemu=qemu-ppc-static
program='' archive='' check='' against='' cpu=()
usage_text() { sed -n '5,6s/^# \{0,1\}//p' "$0" | sed '1s/^/usage: /'; }
usage() { usage_text >&2; exit 2; }
while [ $# -gt 0 ]; do
	case $1 in
	-h | --help) usage_text; exit 0 ;;
	--program | --archive | --nm | --objdump | --qemu | --cpu)
		[ $# -ge 2 ] || usage_error "$1 needs a value"
		case $1 in
		--program) program=$2 ;;
		--archive) archive=$2 ;;
		--nm) nm=$2 ;;
		--objdump) objdump=$2 ;;
		--qemu) qemu=$2 ;;
		--cpu) cpu=(-cpu "$2") ;;
		esac
		shift 2 ;;
	--check | --against)
		[ $# -ge 5 ] || usage_error "$1 needs four limits: CALL BYTE COMPARISON CODE"
		for n in "$2" "$3" "$4" "$5"; do
			[[ $n =~ ^[0-9]+([.][0-9]+)?$ ]] || usage_error "$1: not a number: $n"$'\n'"$(usage_text)"
		done
		check="$2 $3 $4 $5"
		[ "$1" = --check ] || against=1
		shift 5 ;;
	*) usage ;;
	esac
done
if [ -z "$program" ] || [ -z "$archive" ]; then
	usage
fi
need_file "$program"
need_file "$archive"
for t in "--nm:$nm" "--objdump:$objdump" "--qemu:$qemu"; do
	command -v -- "${t#*:}" >/dev/null 2>&1 || usage_error "${t%%:*}: no such program: ${t#*:}"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The unit's functions, and where the linked program put them.
funcs=$("$nm" --defined-only "$archive" | awk '$2 ~ /^[Tt]$/ { print $3 }' | sort -u)
syms=$("$nm" -S "$program")
ranges=
for f in $funcs; do
	r=$(printf '%s\n' "$syms" | awk -v f="$f" '$4 == f && $3 ~ /^[Tt]$/ && !n++ { print "0x" $1 "+0x" $2 }')
	[ -n "$r" ] || { echo "count.sh: $f not in $program" >&2; exit 1; }
	ranges=${ranges:+$ranges,}$r
done

# failed TEXT: no figures to give (on the standard output, wherever a
# count's goes).
exec 3>&1
failed() { echo "FAIL  $*" >&3; exit 1; }
# said FILE: the first lines of a program's complaint, on one line, after
# ": ", or nothing.
said() { head -n 2 "$1" | paste -sd ' ' - | sed 's/^./: &/'; }
on="under $qemu${cpu[*]:+ ${cpu[*]}}"
# count WORKLOAD: "NAME CALLS BYTES COMPARISONS INSTRUCTIONS", the workload
# run under qemu; a workload that does not run, or prints anything else,
# is a failure, never a line of the table.
count() {
	local line n rc=0
	: >"$tmp/log"
	"$qemu" "${cpu[@]}" -singlestep -d nochain,exec -dfilter "$ranges" -D "$tmp/log" \
		"$program" "$1" >"$tmp/out" 2>"$tmp/err" || rc=$?
	[ $rc -eq 0 ] || failed "workload $1 did not run $on (exit $rc)$(said "$tmp/err")"
	n=$(grep -c '^Trace' "$tmp/log" || true)
	line="$(cat "$tmp/out") $n"
	[[ $line =~ ^$1( [0-9]+){3}\ [1-9][0-9]*$ ]] ||
		failed "workload $1 $on gives no count: '$(head -c 200 "$tmp/out")', $n instructions of the unit traced"
	printf '%s\n' "$line"
}

rc=0
list=$("$qemu" "${cpu[@]}" "$program" list 2>"$tmp/err") || rc=$?
[ $rc -eq 0 ] || failed "the workloads did not run $on (exit $rc)$(said "$tmp/err")"
[ -n "$list" ] || failed "$program lists no workload"
: >"$tmp/table"
for w in $list; do
	count "$w" >>"$tmp/table"
done
null=$(count null) || exit 1
null=${null##* }

code=$(code_bytes "$objdump" "$archive")

awk -v null="$null" -v code="$code" -v check="$check" -v against="$against" '
{
	name[NR] = $1; x1[NR] = $2; x2[NR] = $3; x3[NR] = $4; y[NR] = $5
	s11 += $2 * $2; s12 += $2 * $3; s13 += $2 * $4
	s22 += $3 * $3; s23 += $3 * $4; s33 += $4 * $4
	t1 += $2 * $5; t2 += $3 * $5; t3 += $4 * $5
}
function det(a, b, c, d, e, f, g, h, i) {
	return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g)
}
END {
	# Three costs need workloads that tell them apart.
	D = det(s11, s12, s13, s12, s22, s23, s13, s23, s33)
	if (D == 0) {
		printf "FAIL  %d workloads, which do not tell the costs per call, byte and comparison apart\n", NR
		exit 1
	}
	printf "%-12s %6s %6s %11s %12s\n", "workload", "calls", "bytes", "comparisons", "instructions"
	for (i = 1; i <= NR; i++)
		printf "%-12s %6d %6d %11d %12d\n", name[i], x1[i], x2[i], x3[i], y[i]

	# Least squares: the normal equations, by Cramer.
	a = det(t1, s12, s13, t2, s22, s23, t3, s23, s33) / D
	b = det(s11, t1, s13, s12, t2, s23, s13, t3, s33) / D
	c = det(s11, s12, t1, s12, s22, t2, s13, s23, t3) / D
	worst = 0
	for (i = 1; i <= NR; i++) {
		r = y[i] - (a * x1[i] + b * x2[i] + c * x3[i])
		if (r < 0) r = -r
		if (r > worst) worst = r
	}
	printf "\nper call        %6.2f instructions\n", a
	printf "per byte        %6.2f instructions\n", b
	printf "per comparison  %6.2f instructions\n", c
	printf "worst residual  %6.2f instructions\n", worst
	printf "null cursor     %6d instructions a call\n", null
	printf "code            %6d bytes\n", code

	if (check == "")
		exit 0
	split(check, lim, " ")
	bad = 0
	v = against ? "over " : "FAIL  "
	if (a > lim[1] + 1e-9) { printf "%sper call %.2f > %s\n", v, a, lim[1]; bad = 1 }
	if (b > lim[2] + 1e-9) { printf "%sper byte %.2f > %s\n", v, b, lim[2]; bad = 1 }
	if (c > lim[3] + 1e-9) { printf "%sper comparison %.2f > %s\n", v, c, lim[3]; bad = 1 }
	if (code > lim[4]) { printf "%scode %d bytes > %s\n", v, code, lim[4]; bad = 1 }
	if (!bad)
		printf "ok    within %s per call, %s per byte, %s per comparison, %s bytes of code\n", lim[1], lim[2], lim[3], lim[4]
	if (against) {
		printf "info  the limits hold the default build; this one has other flags, so they are shown, not held\n"
		exit 0
	}
	exit bad
}' "$tmp/table"
