# libkernPrefix.cmake - give every global symbol of kernel objects the prefix, then archive them
# SPDX-License-Identifier: MIT
#
# cmake -DNM= -DOBJCOPY= -DAR= -DPREFIX= [-DKEEP=regex] [-DRESERVED=a,b]
#       [-DABI_IMPORTS=regex]
#       -DOBJECTS=a.o;b.o -DWORKDIR= -DARCHIVE= -P libkernPrefix.cmake
#
# The symbols to rename are read from each object's own symbol table, so a
# new source file cannot slip through unprefixed.  Debug records are not
# touched and keep the source names.

cmake_minimum_required(VERSION 3.25)

foreach(v NM OBJCOPY AR PREFIX OBJECTS WORKDIR ARCHIVE)
	if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
		message(FATAL_ERROR "libkernPrefix: ${v} is not set")
	endif()
endforeach()

string(REPLACE "," ";" RESERVED "${RESERVED}")
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})

set(prefixed)
foreach(obj IN LISTS OBJECTS)
	# strsep.cpp.o -> strsep.o: the member names of the archive.
	get_filename_component(base ${obj} NAME)
	string(REGEX REPLACE "\\.[^.]+\\.o(bj)?$" ".o" base ${base})
	set(out ${WORKDIR}/${base})
	if(out IN_LIST prefixed)
		message(FATAL_ERROR "libkernPrefix: two objects named ${base}")
	endif()

	execute_process(COMMAND ${NM} -g --format=posix ${obj}
		OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
	if(NOT rc EQUAL 0)
		message(FATAL_ERROR "libkernPrefix: ${NM} failed on ${obj}")
	endif()
	string(REGEX REPLACE "\n$" "" syms "${syms}")
	string(REPLACE "\n" ";" syms "${syms}")

	set(map "")
	foreach(line IN LISTS syms)
		string(REGEX MATCH "^[^ ]+" sym "${line}")
		if(sym STREQUAL "" OR sym MATCHES "^${PREFIX}" OR line MATCHES ":$")
			continue()
		endif()
		# Names the linker defines for position-independent code (the
		# target row's reserved names) keep theirs: renamed, they no
		# longer link.
		if(sym IN_LIST RESERVED)
			continue()
		endif()
		# So do the compiler's ABI helpers the unit calls (libgcc's
		# register save and restore, _mcount): the kernel or libgcc
		# supplies them under these names.
		if(NOT ABI_IMPORTS STREQUAL "" AND sym MATCHES "^(${ABI_IMPORTS})$"
				AND line MATCHES "^[^ ]+ [Uw]( |$)")
			continue()
		endif()
		if(NOT KEEP STREQUAL "" AND sym MATCHES "${KEEP}")
			continue()
		endif()
		string(APPEND map "${sym} ${PREFIX}${sym}\n")
	endforeach()
	file(WRITE ${out}.syms "${map}")

	execute_process(COMMAND ${OBJCOPY} --redefine-syms=${out}.syms
		${obj} ${out} RESULT_VARIABLE rc)
	if(NOT rc EQUAL 0)
		message(FATAL_ERROR "libkernPrefix: ${OBJCOPY} failed on ${obj}")
	endif()
	list(APPEND prefixed ${out})
endforeach()

# A deterministic archive: no dates, owners or modes in it.
file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${AR} rcsD ${ARCHIVE} ${prefixed}
	WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
	message(FATAL_ERROR "libkernPrefix: ${AR} failed")
endif()
