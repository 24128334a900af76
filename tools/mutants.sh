#!/usr/bin/env bash
# mutants.sh - break the routine on purpose, one way at a time, and show which tests catch each break
# SPDX-License-Identifier: MIT
#
# mutants.sh [PRESET...]   (default: host ppc32 asan tsan fuzz)
#
# Works on a copy of the tree.  Each preset is built once; then for every
# mutant the routine is patched, rebuilt, and the preset's suite run.  A
# mutant that no preset's suite catches is reported and the exit status is
# 1.  Not part of the test command: it rebuilds the unit many times.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"
args "usage: mutants.sh [PRESET...]    (default: host ppc32 asan tsan fuzz)" 0 - "$@"
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(host ppc32 asan tsan fuzz)
for p in "${presets[@]}"; do need_preset "$p"; done
jobs=$(nproc 2>/dev/null || echo 2)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_tree "$tmp"
unit=$tmp/common/lib/libc/string/strsep.cpp
cp "$unit" "$tmp/strsep.orig"

# name|what it breaks|sed script applied to the routine
mutants=(
	'write-off-by-one|zeroes the byte after the delimiter|s/\*s++ = 0;/s[1] = 0;\n\t\t\t\ts++;/'
	'sign-extends-c|compares the string byte as plain char, the list byte as unsigned|s/c = static_cast<unsigned char>(\*\(++\)\{0,1\}s);/c = *\1s;/'
	'end-test-first|tests for the end of the list before equality: reads past the string|s/^\t\t\tif (sc == c) {/\t\t\tif (sc == 0)\n\t\t\t\tbreak;\n\t\t\tif (sc == c) {/'
	'list-overread|reads one byte past the list before stopping|s/} while (likely(sc != 0));/} while (likely(sc != 0 || *spanp != 0));/'
	'shared-state|keeps the last cursor in a variable of its own|s/^extern "C" char \*$/char *last_cursor;\n\nextern "C" char */; s/\*stringp = s;/*stringp = last_cursor = s;/'
)

for p in "${presets[@]}"; do
	echo "== building $p"
	cmake --preset "$p" -S "$tmp" >/dev/null
	cmake --build "$tmp/build/$p" >/dev/null
done

uncaught=0
for m in "${mutants[@]}"; do
	IFS='|' read -r name what script <<<"$m"
	cp "$tmp/strsep.orig" "$unit"
	sed -i "$script" "$unit"
	if cmp -s "$unit" "$tmp/strsep.orig"; then
		echo "mutants.sh: $name did not apply" >&2
		exit 2
	fi
	echo "== $name: $what"
	caught=0
	for p in "${presets[@]}"; do
		if ! cmake --build "$tmp/build/$p" >"$tmp/build.log" 2>&1; then
			echo "   $p: build fails"
			caught=1
			continue
		fi
		failed=$( { (cd "$tmp/build/$p" && ctest -j "$jobs" --timeout 120 2>&1) || true; } |
			sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' | tr '\n' ' ')
		if [ -n "$failed" ]; then
			# shellcheck disable=SC2086 # one word a test
			set -- $failed
			shown=$(printf '%s\n' "$@" | head -4 | tr '\n' ' ')
			extra=
			[ $# -le 4 ] || extra="(+$(($# - 4)) more)"
			echo "   $p: caught by $# tests: $shown$extra"
			caught=1
		else
			echo "   $p: not caught"
		fi
	done
	[ $caught -eq 1 ] || uncaught=1
done
cp "$tmp/strsep.orig" "$unit"
exit $uncaught
