# ppc32-linux-gnu.cmake - toolchain: 32-bit big-endian PowerPC, Debian's cross gcc, run under qemu
# SPDX-License-Identifier: MIT

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs are linked static, so user-mode qemu runs them without a
# target sysroot and their symbols sit at the addresses the linker gave them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# LIBKERN_QEMU_CPU names the core the programs run on (qemu's -cpu), for a
# unit built for one with LIBKERN_TARGET_FLAGS.
find_program(QEMU_PPC qemu-ppc-static NO_CMAKE_FIND_ROOT_PATH)
if(QEMU_PPC)
	set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_PPC})
	if(LIBKERN_QEMU_CPU)
		list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${LIBKERN_QEMU_CPU})
	endif()
endif()
