#!/usr/bin/env bash
# test.sh - run every test: the suite on ppc32 (under emulation) and host, the sanitizers, the fuzzer, coverage

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)
for preset in ppc32 host asan tsan fuzz; do
	echo "== preset $preset"
	cmake --preset "$preset" >/dev/null
	cmake --build --preset "$preset"
	ctest --preset "$preset" -j "$jobs"
done

echo "== coverage"
bash tools/coverage.sh | tail -1
echo "== all tests passed"
