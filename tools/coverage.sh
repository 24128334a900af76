#!/usr/bin/env bash
# coverage.sh - line and branch coverage of the unit's source by the suite: the last test of the coverage preset
# SPDX-License-Identifier: MIT
#
# coverage.sh BUILD-DIR [--html DIR]
#
# Merges the profiles the suite's tests wrote to BUILD-DIR/profiles and
# reports the lines and branches of common/lib/libc/string/ they executed.
# Exits 1 unless every line and every branch is covered, or when a counter
# is corrupt.  --html also writes the annotated source to DIR.

set -euo pipefail
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"
usage="usage: coverage.sh BUILD-DIR [--html DIR]"
build='' html=''
while [ $# -gt 0 ]; do
	case $1 in
	-h | --help) echo "$usage"; exit 0 ;;
	--html)
		if [ $# -lt 2 ] || [ -z "$2" ]; then usage_error "--html needs a directory"; fi
		[ ! -e "$2" ] || [ -d "$2" ] || usage_error "--html: not a directory: $2"
		# From where the tool was called, not the source root.
		html=$(realpath -m -- "$2")
		shift 2 ;;
	-*) usage_error "unknown option $1"$'\n'"$usage" ;;
	*)
		[ -z "$build" ] || usage_error "one BUILD-DIR only: $1"$'\n'"$usage"
		build=$1
		shift ;;
	esac
done
[ -n "$build" ] || usage_error "no BUILD-DIR"$'\n'"$usage"
[ -d "$build" ] || usage_error "no such directory: $build"
build=$(cd "$build" && pwd)
profiles=()
for f in "$build"/profiles/*.profraw; do
	[ ! -e "$f" ] || profiles+=("$f")
done
[ ${#profiles[@]} -gt 0 ] ||
	usage_error "no profiles in $build/profiles: the coverage preset's tests write them (ctest --preset coverage)"
cd "$(dirname "$0")/.."

llvm() { command -v "$1-14" || command -v "$1"; }
# The unit's paths are recorded relative to the build directory, which
# llvm-cov shows relative to here.
rel=$(realpath --relative-to="$PWD" "$build")
profdata=$(llvm llvm-profdata) cov=$(llvm llvm-cov)

# The programs each have a main of their own, which llvm-cov reports as
# "functions have mismatched data"; the unit's functions are one and the same.
"$profdata" merge -sparse "${profiles[@]}" -o "$build/suite.profdata"

# The first program is named plainly, the others with -object.  The unit's
# paths are recorded from the source root, below the build's directory.
objects=()
for f in "$build"/tests/* "$build"/tests/kernel-lib/* "$build"/demo/*; do
	if [ -f "$f" ] && [ -x "$f" ]; then
		# shellcheck disable=SC2206
		objects+=(${objects[0]+-object} "$f")
	fi
done
sources=$PWD/common/lib/libc/string

"$cov" report -instr-profile "$build/suite.profdata" "${objects[@]}" \
	-path-equivalence="$rel,$PWD" \
	-show-branch-summary "$sources" | tee "$build/report.txt"
[ -z "$html" ] || "$cov" show -format=html -show-branches=count \
	-path-equivalence="$rel,$PWD" \
	-instr-profile "$build/suite.profdata" "${objects[@]}" \
	-output-dir "$html" "$sources"

# A counter bumped by several threads at once without atomic updates loses
# counts or wraps below zero, which llvm-cov shows as figures such as
# 18.4E.  The suite's real counts stay far below 10^12 (T).
"$cov" show -show-branches=count -instr-profile "$build/suite.profdata" \
	"${objects[@]}" -path-equivalence="$rel,$PWD" "$sources" \
	>"$build/show.txt"
if grep -En '\| *[0-9.]+[TPE]\||(True|False): [0-9.]+[TPE][],]' "$build/show.txt"; then
	echo "FAIL  coverage counters are corrupt (counts of 10^12 and more)"
	exit 1
fi

# TOTAL ... lines: columns 8-10, branches: 11-13 (count, missed, cover).
awk '$1 == "TOTAL" {
	lines = $10; branches = $13
	printf "coverage of common/lib/libc/string: lines %s, branches %s\n", lines, branches
	exit !(lines == "100.00%" && branches == "100.00%")
}' "$build/report.txt"
