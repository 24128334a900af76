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
src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

files() {
	if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
		git -C "$src" ls-files --cached --others --exclude-standard
	else
		(cd "$src" && find . -path ./build -prune -o -type f -print)
	fi
}

archives=()
for dir in "$tmp/a/src" "$tmp/another/deeper/checkout"; do
	mkdir -p "$dir"
	files | (cd "$src" && while IFS= read -r f; do
		[ -f "$f" ] && printf '%s\n' "$f"
	done) | (cd "$src" && tar -cf - -T -) | tar -xf - -C "$dir"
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
