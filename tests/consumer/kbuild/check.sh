#!/usr/bin/env bash
# check.sh - the unit in a Kbuild-style link: bfd's ld -r of it and other -fPIC objects into built-in.o, then the final link by bfd and by ld.lld
# SPDX-License-Identifier: MIT
#
# check.sh ARCHIVE INCLUDE-DIR TRIPLE EMULATOR [ARG...]
#
# INCLUDE-DIR holds the build's libkern.h; TRIPLE names the target's GNU
# tools, and clang's target.
#
# ld -r merges the objects' .got2 tables, and bfd then rewrites the
# addend of each R_PPC_PLTREL24 call (0x8000 in -fPIC code) to 0x8000 plus
# the object's offset in the merged table; ld.lld reads such an addend as
# 0x8000 and an offset into the callee.  The unit makes no such call: each
# link must give the report, whole, from a call that reaches the reporter.

set -euo pipefail
usage="usage: check.sh ARCHIVE INCLUDE-DIR TRIPLE EMULATOR [ARG...]"
case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
archive=$1 header_dir=$2 triple=$3
shift 3
emulator=("$@")
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL  $*"; exit 1; }

[ -r "$header_dir/libkern.h" ] || fail "no libkern.h in $header_dir"

"$triple-gcc" -O2 -fPIC -c "$here/other.c" -o "$tmp/other.o"
"$triple-ld" -r -o "$tmp/built-in.o" "$tmp/other.o" \
	--whole-archive "$archive" --no-whole-archive
"$triple-gcc" -O2 -I"$header_dir" -c "$here/main.c" -o "$tmp/main.o"
echo "== built-in.o: the calls into the kernel"
"$triple-readelf" -rW "$tmp/built-in.o" | grep 'zenkns_kern_assert' |
	awk '{ print "      ", $3, $5, $6, $7 }' | sort -u

want=$(printf '%s\n' \
	'report: kernel assertion "stringp != ((void *)0)" failed: file "common/lib/libc/string/strsep.cpp", line 76 ' \
	'misuse: null' 'token: a, fs')
link() { # NAME LINK-COMMAND...
	local name=$1 out
	shift
	"$@" -static "$tmp/main.o" "$tmp/built-in.o" -o "$tmp/$name" 2>"$tmp/$name.log" ||
		{ cat "$tmp/$name.log"; fail "the $name link failed"; }
	out=$("${emulator[@]}" "$tmp/$name" 2>&1) || true
	[ "$out" = "$want" ] || { printf '%s\n' "$out"; fail "linked by $name, the report does not reach the reporter whole"; }
	echo "ok    linked by $name: the report reaches zenkns_kern_assert"
}
link bfd "$triple-gcc"
link ld.lld clang --target="$triple" -fuse-ld=lld
