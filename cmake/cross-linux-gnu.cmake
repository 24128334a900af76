# cross-linux-gnu.cmake - what every cross toolchain file shares: Debian's cross gcc and sysroot, static test programs, qemu-user
# SPDX-License-Identifier: MIT
#
# The toolchain file that includes this sets LIBKERN_TRIPLE (the GNU
# triple of Debian's g++-<triple>), CMAKE_SYSTEM_PROCESSOR and LIBKERN_QEMU
# (the qemu-user-static program that runs the target's programs).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LIBKERN_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LIBKERN_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${LIBKERN_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs are linked static, so user-mode qemu runs them without a
# target sysroot and their symbols sit at the addresses the linker gave them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# LIBKERN_QEMU_CPU names the core the programs run on (qemu's -cpu), for a
# unit built for one with LIBKERN_TARGET_FLAGS.
find_program(LIBKERN_QEMU_PROGRAM ${LIBKERN_QEMU} NO_CMAKE_FIND_ROOT_PATH)
if(LIBKERN_QEMU_PROGRAM)
	set(CMAKE_CROSSCOMPILING_EMULATOR ${LIBKERN_QEMU_PROGRAM})
	if(LIBKERN_QEMU_CPU)
		list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${LIBKERN_QEMU_CPU})
	endif()
endif()
