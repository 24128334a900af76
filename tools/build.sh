#!/usr/bin/env bash
# build.sh - build the ppc32 kernel unit, check it, and run the tokenize demo on the emulated target

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES

cmake --preset ppc32 >/dev/null
cmake --build --preset ppc32 --target kern_archive tokenize

echo "== the unit: build/ppc32/kernel-lib/libkern.a"
bash tools/check-unit.sh --target ppc32 --nm powerpc-linux-gnu-nm \
	--readelf powerpc-linux-gnu-readelf \
	--objdump powerpc-linux-gnu-objdump build/ppc32/kernel-lib/libkern.a

echo "== the demo, on ppc32 under qemu-ppc-static"
qemu-ppc-static build/ppc32/demo/tokenize -n
