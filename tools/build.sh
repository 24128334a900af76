#!/usr/bin/env bash
# build.sh - build the ppc32 kernel unit (checked as it is archived), then boot it in the bare-metal kernel under qemu-system-ppc
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
args "usage: build.sh    (build and check the ppc32 unit, boot it in the kernel)" 0 0 "$@"
. tools/deps.sh
# shellcheck disable=SC2086
need_packages $BUILD_PACKAGES

tree_lock
# The steps' output, in a file of this run's own, is build/build.log at
# its end.
log=$(mktemp build/build.log.XXXXXX)
trap 'rm -f "$log"' EXIT
end_on_signals "the build stopped before its end"
# step COMMAND...: quiet when it works; the end of its output when not.
step() {
	if ! "$@" >>"$log" 2>&1; then
		tail -n 30 "$log"
		mv -f "$log" build/build.log
		echo "build.sh: FAIL: $* (the whole output: build/build.log)" >&2
		exit 1
	fi
}
step cmake --preset ppc32
flags=$(sed -n 's/^ZENKNS_TARGET_FLAGS:STRING=//p' build/ppc32/CMakeCache.txt)
if [ -n "$flags" ]; then
	echo "note: build/ppc32 holds ZENKNS_TARGET_FLAGS='$flags', not the preset's default (none);"
	echo "      configure a build directory of its own for them: cmake --preset ppc32 -B build/NAME -DZENKNS_TARGET_FLAGS=..."
fi
step cmake --build --preset ppc32 --target zenkns_archive zenkns_kernel zenkns_tokenize
mv -f "$log" build/build.log

echo "== the unit: build/ppc32/kernel-lib/libzenkns.a (the build checks it too)"
ctest --preset ppc32 -R '^unit_check$' -V |
	sed -n 's/^[0-9]*: \(ok\|FAIL\|info\|==\) /\1 /p'

echo "== the kernel, on bamboo (PPC440EP) under qemu-system-ppc, no OS beneath"
bash kernel/boot.sh bamboo build/ppc32/kernel/kernel.elf \
	"$(cat kernel/cmdline.example)"
