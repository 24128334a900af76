#!/usr/bin/env bash
# build.sh - build the ppc32 kernel unit, check it, and run the tokenize demo on the emulated target
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES

cmake --preset ppc32 >/dev/null
cmake --build --preset ppc32 --target kern_archive tokenize

echo "== the unit: build/ppc32/kernel-lib/libkern.a"
ctest --preset ppc32 -R '^unit_check$' -V |
	sed -n 's/^[0-9]*: \(ok\|FAIL\|info\|==\) /\1 /p'

echo "== the demo, on ppc32 under qemu-ppc-static"
qemu-ppc-static build/ppc32/demo/tokenize -n
