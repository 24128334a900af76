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
# Every test of a preset, as many at a time as there are cores.
CTEST_PARALLEL_LEVEL=$cores
export CTEST_PARALLEL_LEVEL
passed=()
current=
trap 'if [ $? -ne 0 ] && [ -n "$current" ]; then
	echo "== FAILED in $current; passed before it: ${passed[*]:-none}" >&2; fi' EXIT
# CTRL-C (or a TERM, a HUP) ends the run once the step it reached has
# stopped, and says so, where, and what passed before, with the signal's
# status, whatever status that step ended with (ctest's is 8): an
# interrupt, not a failure.
# shellcheck disable=SC2317 # called by the traps
stopped() {
	echo "test.sh: interrupted (SIG$1): the tests stopped before their end" >&2
	echo "== interrupted in ${current:-the setup, before any preset}; passed before it: ${passed[*]:-none}" >&2
	current=
	exit $((128 + $(kill -l "$1")))
}
trap 'stopped INT' INT
trap 'stopped TERM' TERM
trap 'stopped HUP' HUP
start=$SECONDS

# The presets, as the preset files define them: CMakePresets.json's first,
# in their order, then the ports of cmake/presets/ports.json.
presets_of() { cmake -DFILE="$1" -P tools/presets.cmake; }
mapfile -t presets < <(presets_of CMakePresets.json)
mapfile -t ports < <(presets_of cmake/presets/ports.json)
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
CTEST_PARALLEL_LEVEL=$((cores / at_once))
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
