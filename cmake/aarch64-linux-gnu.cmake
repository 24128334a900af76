# aarch64-linux-gnu.cmake - toolchain: 64-bit little-endian Arm, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(LIBKERN_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
