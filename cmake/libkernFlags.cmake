# libkernFlags.cmake - the kernel's own target flags (LIBKERN_TARGET_FLAGS): read, judged, and what they turn off
# SPDX-License-Identifier: MIT

# libkern_target_flags(): the kernel's target flags, given to the unit
# after its own so that they can refine them: one string as a kernel's
# Makefile writes them ('-mcpu=440 -msdata=none', '-G 0'), or a CMake
# list.  They reach the compiler as written, none merged away.  The build
# type's flags and CMAKE_CXX_FLAGS never reach the unit; this is the way
# in.  Sets LIBKERN_TARGET_FLAGS_STRING (the flags as one string), and
# LIBKERN_TARGET_RELOCATABLE and LIBKERN_TARGET_HELPERS for what they rule
# out.
macro(libkern_target_flags)
	set(LIBKERN_TARGET_FLAGS "" CACHE STRING
		"The kernel's CPU and ABI flags, appended to the unit's own")
	list(JOIN LIBKERN_TARGET_FLAGS " " LIBKERN_TARGET_FLAGS_STRING)
	string(STRIP "${LIBKERN_TARGET_FLAGS_STRING}" LIBKERN_TARGET_FLAGS_STRING)
	separate_arguments(_flags UNIX_COMMAND "${LIBKERN_TARGET_FLAGS_STRING}")
	set(LIBKERN_TARGET_RELOCATABLE OFF)
	set(LIBKERN_TARGET_HELPERS OFF)
	foreach(_flag IN LISTS _flags)
		if(_flag MATCHES "^-fno-(pic|PIC|pie|PIE)$")
			message(FATAL_ERROR "LIBKERN_TARGET_FLAGS: ${_flag} turns the unit's -fPIC off.  The unit must be position-independent: a kernel links it wherever its text lands, and code with absolute addresses would need a fix-up of the text there, which the object check refuses.")
		elseif(_flag MATCHES "^-mrelocatable(-lib)?$")
			set(LIBKERN_TARGET_RELOCATABLE ON)
		elseif(_flag MATCHES "^-(Os|pg)$")
			set(LIBKERN_TARGET_HELPERS ON)
		endif()
	endforeach()
	# A CMAKE_CXX_FLAGS of the user's own reaches the tests and the demo,
	# never the unit: say so.
	if(NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "" AND
			NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "${CMAKE_CXX_FLAGS_INIT}")
		message(STATUS "CMAKE_CXX_FLAGS ('$CACHE{CMAKE_CXX_FLAGS}') reaches the tests and the demo but never the unit, whose flags are kernel_unit_options()'s and LIBKERN_TARGET_FLAGS'")
	endif()
endmacro()
