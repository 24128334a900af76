# ppc64le-linux-gnu.cmake - toolchain: 64-bit little-endian PowerPC, ELFv2, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(LIBKERN_QEMU qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
