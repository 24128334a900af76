# presets.cmake - the configure presets one preset file defines, hidden ones left out, one a line in its order
# SPDX-License-Identifier: MIT
#
# cmake -DFILE=PRESET-FILE -P tools/presets.cmake
# (Presets of the files it includes are not its own.)

if(NOT DEFINED FILE)
	message(FATAL_ERROR "usage: cmake -DFILE=PRESET-FILE -P presets.cmake")
endif()
file(READ "${FILE}" json)
string(JSON n LENGTH "${json}" configurePresets)
math(EXPR last "${n} - 1")
foreach(i RANGE ${last})
	string(JSON name GET "${json}" configurePresets ${i} name)
	string(JSON hidden ERROR_VARIABLE absent GET "${json}" configurePresets ${i} hidden)
	if(absent OR NOT hidden)
		execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}")
	endif()
endforeach()
