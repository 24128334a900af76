#!/usr/bin/env bash
# check.sh - the unit in a Kbuild-style link: bfd's ld -r of it and other -fPIC objects into built-in.o, then the final link by bfd and by ld.lld
# SPDX-License-Identifier: MIT
#
# check.sh ARCHIVE INCLUDE-DIR TRIPLE EMULATOR [ARG...]
#
# INCLUDE-DIR holds the build's zenkns.h; TRIPLE names the target's GNU
# tools, and clang's target; ZENKNS_HOOKS an archive of the kernel's
# sanitizer hooks, linked where the unit calls them; ZENKNS_REPORT the
# report of a null stringp, as the build reads it from the source.
#
# ld -r merges the objects' .got2 tables, and bfd then rewrites the
# addend of each R_PPC_PLTREL24 call (0x8000 in -fPIC code) to 0x8000 plus
# the object's offset in the merged table; ld.lld reads such an addend as
# 0x8000 and an offset into the callee.  The unit makes no such call of
# its own: each link must give the report, whole, from a call that reaches
# the reporter.  The calls of the sanitizer hooks are the compiler's, made
# so: where built-in.o has them rewritten, ld.lld miscalls them, which
# README.md says; the run shows it, and the link by bfd must be right.
#
# Built -mlongcall, the unit calls through inline PLT sequences
# (R_PPC_PLT16_HA/LO, R_PPC_PLTSEQ, R_PPC_PLTCALL), which ld.lld 14 does
# not know: it refuses the link ("unknown relocation"), loudly, which
# README.md says too; the link by bfd must be right.

set -euo pipefail
usage="usage: check.sh ARCHIVE INCLUDE-DIR TRIPLE EMULATOR [ARG...]"
case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
archive=$1 header_dir=$2 triple=$3
shift 3
[ -f "$archive" ] || { echo "check.sh: no such archive: $archive" >&2; exit 2; }
[ -r "$header_dir/zenkns.h" ] || { echo "check.sh: no zenkns.h in $header_dir" >&2; exit 2; }
emulator=("$@")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL  $*"; exit 1; }


"$triple-gcc" -O2 -fPIC -c "$here/other.c" -o "$tmp/other.o"
"$triple-ld" -r -o "$tmp/built-in.o" "$tmp/other.o" \
	--whole-archive "$archive" --no-whole-archive
"$triple-gcc" -O2 -I"$header_dir" -c "$here/main.c" -o "$tmp/main.o"
echo "== built-in.o: the calls into the kernel"
"$triple-readelf" -rW "$tmp/built-in.o" | grep 'zenkns_kern_assert' |
	awk '{ print "      ", $3, $5, $6, $7 }' | sort -u

[ -n "${ZENKNS_REPORT-}" ] || fail "ZENKNS_REPORT is not set"
want=$(printf '%s\n' "report: $ZENKNS_REPORT" 'misuse: null' 'token: a, fs')
# off_target PROGRAM: the unit's calls out of it that branch into a
# function rather than to its start, as objdump names their targets (a
# branch to the next instruction, for the address of the code, stays in).
off_target() {
	"$triple-objdump" -d --no-show-raw-insn "$1" | awk '
		/^[0-9a-f]+ <.*>:$/ { on = $2 ~ /^<(zenkns_strsep|_ZL7nullarg[^>]*)>:$/; next }
		on && $2 == "bl" && $4 ~ /[+]0x/ && $4 !~ /^<(zenkns_strsep|_ZL7nullarg[^>+]*)[+]/ { print $4 }' |
		sort -u | paste -sd ' ' -
}
# The inline PLT sequences' relocations in built-in.o, by type.
pltseq=$("$triple-readelf" -rW "$tmp/built-in.o" |
	awk '$3 ~ /^R_PPC_(PLTSEQ|PLTCALL|PLT16_(HA|HI|LO))$/ { print $3 }' | sort -u | paste -sd ' ' -)
[ -z "$pltseq" ] || echo "info  inline PLT sequences (-mlongcall): $pltseq"
link() { # NAME LINK-COMMAND...: links and runs; sets miss to its calls off target,
	# and refused when ld.lld refuses the inline PLT sequences
	local name=$1 out
	shift
	refused=
	if ! "$@" -static "$tmp/main.o" "$tmp/built-in.o" ${ZENKNS_HOOKS:+"$ZENKNS_HOOKS"} \
		-o "$tmp/$name" 2>"$tmp/$name.log"; then
		if [ "$name" = ld.lld ] && [ -n "$pltseq" ] &&
			refused=$(grep -om 1 'unknown relocation ([0-9]*)' "$tmp/$name.log"); then
			return
		fi
		cat "$tmp/$name.log"
		fail "the $name link failed"
	fi
	miss=$(off_target "$tmp/$name")
	out=$("${emulator[@]}" "$tmp/$name" 2>&1) || true
	[ "$out" = "$want" ] || [ -n "$miss" ] ||
		{ printf '%s\n' "$out"; fail "linked by $name, the report does not reach the reporter whole"; }
}
rewritten=$("$triple-readelf" -rW "$tmp/built-in.o" |
	awk '$3 == "R_PPC_PLTREL24" && $7 != "" && $7 != "0" && $7 != "8000" { print $5 }' | sort -u | paste -sd ' ' -)
[ -z "$rewritten" ] || echo "info  PLT calls whose addend ld -r rewrote: $rewritten"
link bfd "$triple-gcc"
[ -z "$miss" ] || fail "linked by bfd, calls land inside functions: $miss"
echo "ok    linked by bfd: the report reaches zenkns_kern_assert, every call a function's start"
link ld.lld clang --target="$triple" -fuse-ld=lld
if [ -n "$refused" ]; then
	echo "ok    ld.lld refuses the inline PLT sequences, loudly, as README.md says: $refused"
elif [ -z "$rewritten" ]; then
	[ -z "$miss" ] || fail "linked by ld.lld, calls land inside functions: $miss"
	echo "ok    linked by ld.lld: the report reaches zenkns_kern_assert, every call a function's start"
else
	# README.md says so: ld.lld takes the rewritten addends for offsets.
	[ -n "$miss" ] || fail "linked by ld.lld, the rewritten PLT calls ($rewritten) came right: README.md says they do not"
	echo "ok    linked by ld.lld, the rewritten PLT calls miss, as README.md says: $miss"
fi
