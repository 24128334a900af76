#!/usr/bin/env bash
# test.sh - run every test: the workflow of every preset, ppc32 (emulated and bare metal), clang, host, sanitizers, fuzzer, coverage
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES $TEST_PACKAGES

# Every test of every preset, as many at a time as there are cores.
CTEST_PARALLEL_LEVEL=$(nproc 2>/dev/null || echo 2)
export CTEST_PARALLEL_LEVEL
passed=()
current=
trap 'if [ $? -ne 0 ] && [ -n "$current" ]; then
	echo "== FAILED in $current; passed before it: ${passed[*]:-none}" >&2; fi' EXIT

for preset in ppc32 ppc32-e500mc ppc32-clang host asan tsan fuzz coverage; do
	current=$preset
	echo "== preset $preset"
	cmake --workflow --preset "$preset"
	passed+=("$preset")
done
current=
echo "== all tests passed: ${passed[*]}"
