#!/usr/bin/env bash
# check.sh - install a build tree into a temporary prefix, then build and run the consumer project against it
#
# check.sh BUILD-DIR [TOOLCHAIN-FILE]

set -euo pipefail
build=${1:?usage: check.sh BUILD-DIR [TOOLCHAIN-FILE]}
toolchain=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
echo "== installed tree"
(cd "$tmp/prefix" && find . -type f | sort)
for f in lib/libkern.a include/libkern.h lib/cmake/libkern/libkernConfig.cmake \
	lib/cmake/libkern/libkernConfigVersion.cmake share/man/man9/strsep.9; do
	[ -f "$tmp/prefix/$f" ] || { echo "FAIL  missing $f"; exit 1; }
done

# A cross build searches packages only below its root path, so the package
# is named by its directory.
echo "== consumer"
cmake -S "$here" -B "$tmp/consumer" -G Ninja \
	${toolchain:+-DCMAKE_TOOLCHAIN_FILE="$toolchain"} \
	-Dlibkern_DIR="$tmp/prefix/lib/cmake/libkern" >/dev/null
cmake --build "$tmp/consumer" >/dev/null
(cd "$tmp/consumer" && ctest --output-on-failure -V | grep -E '^[0-9]+: |tests passed')
