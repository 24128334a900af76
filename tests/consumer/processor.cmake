# processor.cmake - the installed package's verdict on a toolchain's CMAKE_SYSTEM_PROCESSOR
# SPDX-License-Identifier: MIT
#
# cmake -DDIR=PREFIX/lib/cmake/zenkns -DP=PROCESSOR -P processor.cmake:
# prints the target the package takes P for, or, where it takes it for
# none, the package's own refusal.

include(${DIR}/zenknsTarget.cmake)
zenkns_target(target "${P}")
if(NOT target STREQUAL "")
	message(STATUS "${P}: ${target}")
	return()
endif()
set(CMAKE_SYSTEM_PROCESSOR "${P}")
include(${DIR}/zenknsConfig.cmake)
message(STATUS "${P}: refused: ${zenkns_NOT_FOUND_MESSAGE}")
