# ppc32-linux-gnu-clang.cmake - toolchain: the ppc32 target, compiled by clang
# SPDX-License-Identifier: MIT

set(ZENKNS_TARGET ppc32)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)

# clang finds Debian's powerpc-linux-gnu headers, libraries and binutils
# itself.  The row's clang flags (-msecure-plt) go to the programs as the
# unit gets them.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${t_triple})
set(CMAKE_CXX_COMPILER_TARGET ${t_triple})
set(CMAKE_ASM_COMPILER_TARGET ${t_triple})
list(JOIN t_unit_flags_clang " " CMAKE_C_FLAGS_INIT)
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT}")

# The unit is prefixed, checked and counted with the same binutils as
# GCC's build: the checks read GNU readelf's output.
foreach(tool AR NM OBJCOPY OBJDUMP READELF RANLIB)
	string(TOLOWER ${tool} name)
	set(CMAKE_${tool} /usr/bin/${t_triple}-${name} CACHE FILEPATH "")
endforeach()
