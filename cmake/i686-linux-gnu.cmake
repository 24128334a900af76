# i686-linux-gnu.cmake - toolchain: 32-bit x86, signed char, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LIBKERN_QEMU qemu-i386-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
