# s390x-linux-gnu.cmake - toolchain: 64-bit big-endian IBM Z, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LIBKERN_QEMU qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
