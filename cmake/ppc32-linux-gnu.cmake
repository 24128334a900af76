# ppc32-linux-gnu.cmake - toolchain: 32-bit big-endian PowerPC, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE powerpc-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(LIBKERN_QEMU qemu-ppc-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
