# zenknsPrefix.cmake - give every global symbol of kernel objects the prefix, then archive them
# SPDX-License-Identifier: MIT
#
# cmake -DNM= -DOBJCOPY= -DAR= -DPREFIX= [-DKEEP=regex] [-DRESERVED=a,b]
#       [-DABI_IMPORTS=regex,regex] [-DCHECK=command;...]
#       -DOBJECTS=a.o;b.o -DWORKDIR= -DARCHIVE= -P zenknsPrefix.cmake
#
# The symbols to rename are read from each object's own symbol table, so a
# new source file cannot slip through unprefixed, and read again after
# renaming: a global symbol left without the prefix (an LTO object's, whose
# intermediate code objcopy does not rename) stops the step.  Debug
# records are not touched and keep the source names.  CHECK, given the
# archive as its last argument, must pass before ARCHIVE is put in place.
#
# Two builds of one tree may run the step at once: each works in a
# directory of its own under WORKDIR, the steps for one WORKDIR take turns
# (a lock), and ARCHIVE is replaced by a rename, never written in place.
#
# objcopy and ar run in that directory and are given the files they write
# by names relative to it: LLVM's tools make their temporary files from a
# pattern of the output's path, in which every "%" is replaced, so that a
# build directory's path with one never reaches them.

cmake_minimum_required(VERSION 3.25)

foreach(v NM OBJCOPY AR PREFIX OBJECTS WORKDIR ARCHIVE)
	if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
		message(FATAL_ERROR "zenknsPrefix: ${v} is not set")
	endif()
endforeach()

string(REPLACE "," ";" RESERVED "${RESERVED}")
string(REPLACE "," ";" ABI_IMPORTS "${ABI_IMPORTS}")
file(MAKE_DIRECTORY ${WORKDIR})
file(LOCK ${WORKDIR}/.lock TIMEOUT 600 RESULT_VARIABLE locked)
if(NOT locked EQUAL 0)
	message(FATAL_ERROR "zenknsPrefix: no lock on ${WORKDIR}/.lock: ${locked}")
endif()
string(RANDOM LENGTH 12 run)
set(RUNDIR ${WORKDIR}/run-${run})
file(REMOVE_RECURSE ${RUNDIR})
file(MAKE_DIRECTORY ${RUNDIR})

# zenkns_fail(<message>): stop the step, leaving nothing of the run behind.
function(zenkns_fail msg)
	file(REMOVE_RECURSE ${RUNDIR})
	message(FATAL_ERROR "zenknsPrefix: ${msg}")
endfunction()

# zenkns_kept(<var> <nm line>): whether the symbol of a line of nm -g keeps its
# name: it carries the prefix already, or it is a name the linker
# reserves, a compiler helper or hook the unit calls, a runtime's.
function(zenkns_kept var line)
	string(REGEX MATCH "^[^ ]+" sym "${line}")
	set(${var} ON PARENT_SCOPE)
	if(sym STREQUAL "" OR sym MATCHES "^${PREFIX}" OR line MATCHES ":$")
		return()
	endif()
	# Names the linker defines for position-independent code (the
	# target row's reserved names) keep theirs: renamed, they no longer
	# link.
	if(sym IN_LIST RESERVED)
		return()
	endif()
	# So do the compiler's ABI helpers and the kernel's hooks the unit
	# calls (libgcc's register save and restore, _mcount, the
	# sanitizers'): the kernel or libgcc supplies them under these names.
	if(line MATCHES "^[^ ]+ [Uw]( |$)")
		foreach(re IN LISTS ABI_IMPORTS)
			if(sym MATCHES "^(${re})$")
				return()
			endif()
		endforeach()
	endif()
	if(NOT KEEP STREQUAL "" AND sym MATCHES "${KEEP}")
		return()
	endif()
	set(${var} OFF PARENT_SCOPE)
endfunction()

# zenkns_globals(<var> <object>): nm -g's lines for the object.
function(zenkns_globals var obj)
	execute_process(COMMAND ${NM} -g --format=posix ${obj}
		OUTPUT_VARIABLE syms RESULT_VARIABLE rc)
	if(NOT rc EQUAL 0)
		zenkns_fail("${NM} failed on ${obj}")
	endif()
	string(REGEX REPLACE "\n$" "" syms "${syms}")
	string(REPLACE "\n" ";" syms "${syms}")
	set(${var} "${syms}" PARENT_SCOPE)
endfunction()

# zenkns_in_rundir(<what> <command>...): run the tool in the run's directory; its
# failure, with its own words on one line, stops the step.
function(zenkns_in_rundir what)
	execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${RUNDIR}
		RESULT_VARIABLE rc ERROR_VARIABLE err)
	if(NOT rc EQUAL 0)
		string(STRIP "${err}" err)
		string(REPLACE "\n" "; " err "${err}")
		if(err STREQUAL "" AND rc MATCHES "^[0-9]+$")
			set(err "exit status ${rc}")
		elseif(err STREQUAL "")
			set(err "${rc}")
		endif()
		string(STRIP "${ARGV1} failed ${what}" failed)
		zenkns_fail("${failed}: ${err}")
	elseif(NOT err STREQUAL "")
		message("${err}")
	endif()
endfunction()

set(prefixed)
set(members)
foreach(obj IN LISTS OBJECTS)
	get_filename_component(obj "${obj}" ABSOLUTE)
	# strsep.cpp.o -> strsep.o: the member names of the archive.
	get_filename_component(base ${obj} NAME)
	string(REGEX REPLACE "\\.[^.]+\\.o(bj)?$" ".o" base ${base})
	set(out ${RUNDIR}/${base})
	if(out IN_LIST prefixed)
		zenkns_fail("two objects named ${base}")
	endif()

	zenkns_globals(syms ${obj})
	set(map "")
	foreach(line IN LISTS syms)
		zenkns_kept(k "${line}")
		if(NOT k)
			string(REGEX MATCH "^[^ ]+" sym "${line}")
			string(APPEND map "${sym} ${PREFIX}${sym}\n")
		endif()
	endforeach()
	file(WRITE ${out}.syms "${map}")

	zenkns_in_rundir("on ${obj}" ${OBJCOPY} --redefine-syms=${base}.syms ${obj} ${base})
	zenkns_globals(syms ${out})
	set(left)
	foreach(line IN LISTS syms)
		zenkns_kept(k "${line}")
		if(NOT k)
			string(REGEX MATCH "^[^ ]+" sym "${line}")
			list(APPEND left ${sym})
		endif()
	endforeach()
	if(left)
		list(JOIN left " " left)
		string(CONCAT left "${base}: ${OBJCOPY} left global symbols without ${PREFIX}: ${left} (an LTO object? "
			"its intermediate code keeps the names)")
		zenkns_fail("${left}")
	endif()
	list(APPEND prefixed ${out})
	list(APPEND members ${base})
endforeach()

# A deterministic archive: no dates, owners or modes in it.
get_filename_component(name ${ARCHIVE} NAME)
set(made ${RUNDIR}/${name})
zenkns_in_rundir("" ${AR} rcsD ${name} ${members})
if(CHECK)
	execute_process(COMMAND ${CHECK} ${made} RESULT_VARIABLE rc)
	if(NOT rc EQUAL 0)
		zenkns_fail("${name} fails the object check (above): not put in place")
	endif()
endif()
get_filename_component(dir ${ARCHIVE} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(RENAME ${made} ${ARCHIVE})
file(REMOVE_RECURSE ${RUNDIR})
