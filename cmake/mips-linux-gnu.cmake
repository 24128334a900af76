# mips-linux-gnu.cmake - toolchain: 32-bit big-endian MIPS, signed char, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE mips-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(LIBKERN_QEMU qemu-mips-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
