# ppc32-linux-gnu-clang.cmake - toolchain: the ppc32 target, compiled by clang
# SPDX-License-Identifier: MIT

set(LIBKERN_TARGET ppc32)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)

# clang finds Debian's powerpc-linux-gnu headers, libraries and binutils
# itself.  -msecure-plt: GCC's default on Debian; without it clang's
# programs get a writable, executable PLT.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${t_triple})
set(CMAKE_CXX_COMPILER_TARGET ${t_triple})
set(CMAKE_ASM_COMPILER_TARGET ${t_triple})
set(CMAKE_C_FLAGS_INIT -msecure-plt)
set(CMAKE_CXX_FLAGS_INIT -msecure-plt)

# The unit is prefixed, checked and counted with the same binutils as
# GCC's build: the checks read GNU readelf's output.
foreach(tool AR NM OBJCOPY OBJDUMP READELF RANLIB)
	string(TOLOWER ${tool} name)
	set(CMAKE_${tool} /usr/bin/${t_triple}-${name} CACHE FILEPATH "")
endforeach()
