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
pids=()
failed=()
run_port() { cmake --workflow --preset "$1" >"build/$1.log" 2>&1; }
for i in "${!ports[@]}"; do
	run_port "${ports[$i]}" &
	pids[i]=$!
	if [ $(((i + 1) % at_once)) -eq 0 ] || [ $((i + 1)) -eq ${#ports[@]} ]; then
		for j in "${!pids[@]}"; do
			if wait "${pids[$j]}"; then
				passed+=("${ports[$j]}")
				echo "   ${ports[$j]}: $(grep -E 'tests passed' "build/${ports[$j]}.log" | tail -n 1)"
			else
				failed+=("${ports[$j]}")
				cat "build/${ports[$j]}.log"
			fi
		done
		pids=()
	fi
done
if [ ${#failed[@]} -ne 0 ]; then
	current="ports ${failed[*]}"
	exit 1
fi
current=
echo "== all tests passed in $((SECONDS - start)) s: ${passed[*]}"
