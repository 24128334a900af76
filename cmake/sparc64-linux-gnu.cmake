# sparc64-linux-gnu.cmake - toolchain: 64-bit big-endian SPARC, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE sparc64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(LIBKERN_QEMU qemu-sparc64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
