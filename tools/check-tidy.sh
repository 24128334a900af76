#!/usr/bin/env bash
# check-tidy.sh - clang-tidy on the unit's source with the committed .clang-tidy, as the kernel build compiles it
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

"$tidy" --quiet common/lib/libc/string/strsep.cpp -- \
	-x c++ -std=c++17 -ffreestanding -fno-builtin -nostdinc \
	-fno-exceptions -fno-rtti -DLIBKERN_SOURCE -Ikernel-lib/include -Ikernel-lib/src \
	-Wall -Wextra -Wconversion
echo "ok    clang-tidy: common/lib/libc/string/strsep.cpp is clean"
