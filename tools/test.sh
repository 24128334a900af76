#!/usr/bin/env bash
# test.sh - run every test: the workflow of every preset, ppc32 (emulated and bare metal), clang, host, sanitizers, fuzzer, coverage, every port
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
args "usage: test.sh    (every test of every preset; the README's test command)" 0 0 "$@"
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES $TEST_PACKAGES $PORT_PACKAGES
tree_lock

cores=$(nproc 2>/dev/null || echo 2)
# Every test of a preset, as many at a time as there are cores, or as the
# caller's CTEST_PARALLEL_LEVEL says.
callers_level=${CTEST_PARALLEL_LEVEL-}
CTEST_PARALLEL_LEVEL=${callers_level:-$cores}
export CTEST_PARALLEL_LEVEL
passed=()
current=
trap 'if [ $? -ne 0 ] && [ -n "$current" ]; then
	echo "== FAILED in $current; passed before it: ${passed[*]:-none}" >&2; fi' EXIT
# An interrupt says where, and what passed before.
# shellcheck disable=SC2317 # called by the traps
on_interrupt() {
	echo "== interrupted in ${current:-the setup, before any preset}; passed before it: ${passed[*]:-none}" >&2
	current=
}
end_on_signals "the tests stopped before their end"
start=$SECONDS

mapfile -t presets < <(own_presets)
mapfile -t ports < <(port_presets)
if [ ${#presets[@]} -eq 0 ] || [ ${#ports[@]} -eq 0 ]; then
	echo "test.sh: no presets found in the preset files" >&2
	exit 1
fi

# Configure, build, test: what a workflow does, for a preset with or
# without build and test presets of its own.
workflow() {
	cmake --preset "$1" &&
		cmake --build "build/$1" &&
		ctest --test-dir "build/$1" --output-on-failure --no-tests=error --timeout 600
}

for preset in "${presets[@]}"; do
	current=$preset
	echo "== preset $preset"
	workflow "$preset"
	passed+=("$preset")
done

# The ports: several at once where there are the cores for it, each with
# its log in build/<port>.log, shown when it fails.
at_once=$((cores / 4 > 0 ? cores / 4 : 1))
CTEST_PARALLEL_LEVEL=${callers_level:-$((cores / at_once))}
current="ports"
mkdir -p build
echo "== ports, $at_once at a time: ${ports[*]}"
run_port() {
	if workflow "$1" >"build/$1.log" 2>&1; then
		echo "   $1: $(grep 'tests passed' "build/$1.log" | tail -n 1)"
	else
		cat "build/$1.log"
		echo "   $1: FAILED"
		return 1
	fi
}
export -f workflow run_port
# shellcheck disable=SC2016 # $1 is the inner shell's
if ! printf '%s\n' "${ports[@]}" | xargs -P "$at_once" -I{} bash -c 'run_port "$1"' _ {}; then
	exit 1
fi
passed+=("${ports[@]}")
current=
echo "== all tests passed in $((SECONDS - start)) s: ${passed[*]}"
