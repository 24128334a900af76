#!/usr/bin/env bash
# test.sh - run every test: the suite on each preset (ppc32 under emulation, host)

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)
for preset in ppc32 host; do
	echo "== preset $preset"
	cmake --preset "$preset" >/dev/null
	cmake --build --preset "$preset"
	ctest --preset "$preset" -j "$jobs"
done
echo "== all tests passed"
