# riscv64-linux-gnu.cmake - toolchain: 64-bit little-endian RISC-V, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(LIBKERN_TRIPLE riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(LIBKERN_QEMU qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
