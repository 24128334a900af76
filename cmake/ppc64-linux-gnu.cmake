# ppc64-linux-gnu.cmake - toolchain: 64-bit big-endian PowerPC, ELFv1, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE powerpc64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(LIBKERN_QEMU qemu-ppc64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
