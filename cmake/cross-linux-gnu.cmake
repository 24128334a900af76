# cross-linux-gnu.cmake - every cross target's toolchain: Debian's cross gcc, sysroot, static test programs, qemu-user
# SPDX-License-Identifier: MIT
#
# ZENKNS_TARGET names the target's row in cmake/targets/ (the presets set
# it; ppc32, the unit that ships, when it is not set).  The row gives the
# GNU triple of Debian's g++-<triple>, CMAKE_SYSTEM_PROCESSOR and the
# qemu-user-static program that runs the target's programs.

if(NOT ZENKNS_TARGET)
	set(ZENKNS_TARGET ppc32)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZENKNS_TARGET ZENKNS_QEMU_CPU)
include(${CMAKE_CURRENT_LIST_DIR}/zenknsTarget.cmake)
zenkns_target_row(${ZENKNS_TARGET})

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${t_processor})
set(CMAKE_C_COMPILER ${t_triple}-gcc)
set(CMAKE_CXX_COMPILER ${t_triple}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${t_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs are linked static, so user-mode qemu runs them without a
# target sysroot and their symbols sit at the addresses the linker gave them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# ZENKNS_QEMU_CPU names the core the programs run on (qemu's -cpu), for a
# unit built for one with ZENKNS_TARGET_FLAGS.
if(ZENKNS_QEMU_CPU AND t_qemu_cpus_without_fpu
		AND ZENKNS_QEMU_CPU MATCHES "^(${t_qemu_cpus_without_fpu})$")
	message(FATAL_ERROR "ZENKNS_QEMU_CPU ${ZENKNS_QEMU_CPU} has no classic FPU: the test programs link Debian's "
		"hard-float C library, which saves floating-point registers as it starts (stfd: an illegal instruction there), "
		"soft-float unit or not.  The bare-metal kernel runs the suite on such cores where QEMU has a board for them "
		"(ppce500: e500v1, e500v2, mpc85xx): kernel/boot.sh -c CPU ppce500 build/ppc32/kernel/kernel.elf")
endif()
find_program(ZENKNS_QEMU_PROGRAM ${t_qemu} NO_CMAKE_FIND_ROOT_PATH)
if(ZENKNS_QEMU_PROGRAM)
	set(CMAKE_CROSSCOMPILING_EMULATOR ${ZENKNS_QEMU_PROGRAM})
	if(ZENKNS_QEMU_CPU)
		# A model qemu does not know runs no program at all: asked to run
		# a file with it (this one, which it cannot load), qemu looks the
		# model up first (its names, its aliases, any case) and says so.
		execute_process(COMMAND ${ZENKNS_QEMU_PROGRAM} -cpu ${ZENKNS_QEMU_CPU}
			${CMAKE_CURRENT_LIST_FILE}
			OUTPUT_QUIET ERROR_VARIABLE said RESULT_VARIABLE rc)
		if(said MATCHES "unable to find CPU model[^\n]*")
			get_filename_component(qemu ${ZENKNS_QEMU_PROGRAM} NAME)
			message(FATAL_ERROR "ZENKNS_QEMU_CPU ${ZENKNS_QEMU_CPU} is no processor model ${qemu} knows (it says "
				"\"${CMAKE_MATCH_0}\"; ${qemu} -cpu help lists them), so no test program would run")
		endif()
		list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${ZENKNS_QEMU_CPU})
	endif()
endif()
