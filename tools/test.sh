#!/usr/bin/env bash
# test.sh - run every test: the suite on ppc32 (under emulation) and host, the sanitizers, the fuzzer, coverage
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES $TEST_PACKAGES

jobs=$(nproc 2>/dev/null || echo 2)
passed=()
current=
trap 'if [ $? -ne 0 ] && [ -n "$current" ]; then
	echo "== FAILED in $current; passed before it: ${passed[*]:-none}" >&2; fi' EXIT

for preset in ppc32 ppc32-e500mc ppc32-clang host asan tsan fuzz; do
	current=$preset
	echo "== preset $preset"
	cmake --preset "$preset" >/dev/null
	cmake --build --preset "$preset"
	ctest --preset "$preset" -j "$jobs"
	passed+=("$preset")
done

current=coverage
echo "== coverage"
bash tools/coverage.sh | tail -2
passed+=(coverage)
current=
echo "== all tests passed: ${passed[*]}"
