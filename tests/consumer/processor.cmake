# processor.cmake - the installed package's verdict on a toolchain's CMAKE_SYSTEM_PROCESSOR
# SPDX-License-Identifier: MIT
#
# cmake -DDIR=PREFIX/lib/cmake/libkern -DP=PROCESSOR -P processor.cmake:
# prints the target the package takes P for, or, where it takes it for
# none, the package's own refusal.

include(${DIR}/libkernTarget.cmake)
libkern_target(target "${P}")
if(NOT target STREQUAL "")
	message(STATUS "${P}: ${target}")
	return()
endif()
set(CMAKE_SYSTEM_PROCESSOR "${P}")
include(${DIR}/libkernConfig.cmake)
message(STATUS "${P}: refused: ${libkern_NOT_FOUND_MESSAGE}")
