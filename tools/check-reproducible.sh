#!/usr/bin/env bash
# check-reproducible.sh - build the unit from two checkouts at different paths; the archives must be identical
#
# check-reproducible.sh PRESET [REFERENCE-ARCHIVE]
#
# Copies the source tree to two directories of different names and depth,
# builds only the archive there with PRESET, and compares the two archives
# byte for byte, and with REFERENCE-ARCHIVE when one is given.

set -euo pipefail

preset=${1:?usage: check-reproducible.sh PRESET [REFERENCE-ARCHIVE]}
ref=${2:-}
. "$(dirname "$0")/lib.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

archives=()
for dir in "$tmp/a/src" "$tmp/another/deeper/checkout"; do
	copy_tree "$dir"
	cmake --preset "$preset" -S "$dir" -DLIBKERN_TESTS=OFF \
		-DLIBKERN_DEMO=OFF >"$dir.log" 2>&1 ||
		{ cat "$dir.log"; exit 1; }
	cmake --build "$dir/build/$preset" --target kern_archive \
		>>"$dir.log" 2>&1 || { cat "$dir.log"; exit 1; }
	archives+=("$dir/build/$preset/kernel-lib/libkern.a")
done

status=0
compare() {
	if cmp -s "$1" "$2"; then
		echo "ok    identical: $3"
	else
		echo "FAIL  differ: $3"
		cmp "$1" "$2" || true
		status=1
	fi
}
compare "${archives[0]}" "${archives[1]}" "two checkouts at different paths"
if [ -n "$ref" ]; then
	compare "${archives[0]}" "$ref" "a checkout and this build"
fi
sha256sum "${archives[0]}" | sed 's/ .*//; s/^/info  sha256 /'
exit $status
