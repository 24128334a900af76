#!/usr/bin/env bash
# test.sh - run every test: the workflow of every preset, ppc32 (emulated and bare metal), clang, host, sanitizers, fuzzer, coverage, every port
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES $TEST_PACKAGES $PORT_PACKAGES

cores=$(nproc 2>/dev/null || echo 2)
# Every test of a preset, as many at a time as there are cores.
CTEST_PARALLEL_LEVEL=$cores
export CTEST_PARALLEL_LEVEL
passed=()
current=
trap 'if [ $? -ne 0 ] && [ -n "$current" ]; then
	echo "== FAILED in $current; passed before it: ${passed[*]:-none}" >&2; fi' EXIT
start=$SECONDS

for preset in ppc32 ppc32-e500mc ppc32-clang host asan tsan fuzz coverage; do
	current=$preset
	echo "== preset $preset"
	cmake --workflow --preset "$preset"
	passed+=("$preset")
done

# The ports: several at once where there are the cores for it, each with
# its log in build/<port>.log, shown when it fails.
ports=(s390x ppc64 ppc64le aarch64 armhf i686 mips riscv64 sparc64)
at_once=$((cores / 4 > 0 ? cores / 4 : 1))
CTEST_PARALLEL_LEVEL=$((cores / at_once))
current="ports"
mkdir -p build
echo "== ports, $at_once at a time: ${ports[*]}"
run_port() {
	if cmake --workflow --preset "$1" >"build/$1.log" 2>&1; then
		echo "   $1: $(grep 'tests passed' "build/$1.log" | tail -n 1)"
	else
		cat "build/$1.log"
		echo "   $1: FAILED"
		return 1
	fi
}
export -f run_port
# shellcheck disable=SC2016 # $1 is the inner shell's
if ! printf '%s\n' "${ports[@]}" | xargs -P "$at_once" -I{} bash -c 'run_port "$1"' _ {}; then
	exit 1
fi
passed+=("${ports[@]}")
current=
echo "== all tests passed in $((SECONDS - start)) s: ${passed[*]}"
