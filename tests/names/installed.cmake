# installed.cmake - install a build tree into WORK and check the names installed; with BREAK, a generic one added first
# SPDX-License-Identifier: MIT
#
# cmake -DBUILD=<build tree> -DWORK=<dir> -DCC=<C compiler>
#       -DCXX=<C++ compiler> [-DBREAK=file|macro|header] -P installed.cmake
#
# Every installed file's name carries zenkns (a kernel puts include/zenkns
# on its include path, lib/ on its link path), but for the manual page
# share/man/man9/strsep.9, looked up by the routine's name, and the files
# of the CMake package's own directory, lib/cmake/zenkns/, which only its
# zenknsConfig.cmake reads; and every installed header defines no macro
# but ZENKNS_* ones, in C and C++.

cmake_minimum_required(VERSION 3.25)
set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
	OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
	message(FATAL_ERROR "installing ${BUILD} failed")
endif()
set(header ${prefix}/include/zenkns/zenkns.h)
if(BREAK STREQUAL "file")
	file(WRITE ${prefix}/lib/libkern.a "")
elseif(BREAK STREQUAL "macro")
	file(APPEND ${header} "#define KASSERT(e) ((void)(e))\n")
elseif(BREAK STREQUAL "header")
	file(WRITE ${prefix}/include/zenkns/kassert.h "#define KASSERT(e) ((void)(e))\n")
endif()

set(bad)
# (find, not a glob: the path may hold a glob's own characters, "[1]".)
execute_process(COMMAND find . ( -type f -o -type l ) -print
	WORKING_DIRECTORY ${prefix} OUTPUT_VARIABLE files RESULT_VARIABLE rc)
string(REGEX REPLACE "(^|\n)\\./" "\\1" files "${files}")
string(STRIP "${files}" files)
string(REPLACE "\n" ";" files "${files}")
if(NOT rc EQUAL 0 OR files STREQUAL "")
	message(FATAL_ERROR "no installed files found in ${prefix}")
endif()
foreach(f IN LISTS files)
	get_filename_component(name "${f}" NAME)
	if(NOT name MATCHES "zenkns" AND NOT f STREQUAL "share/man/man9/strsep.9"
			AND NOT f MATCHES "^lib/cmake/zenkns/")
		list(APPEND bad "the file ${f}")
	endif()
endforeach()
# What the header defines: its macros but for the compiler's own.
function(macros var cc lang file)
	execute_process(COMMAND ${cc} -dM -E -x ${lang} ${file}
		OUTPUT_VARIABLE out RESULT_VARIABLE rc)
	if(NOT rc EQUAL 0)
		message(FATAL_ERROR "${cc} cannot read ${file}")
	endif()
	string(REGEX MATCHALL "#define [A-Za-z0-9_]+" defs "${out}")
	list(TRANSFORM defs REPLACE "^#define " "")
	set(${var} "${defs}" PARENT_SCOPE)
endfunction()
file(WRITE ${WORK}/empty.h "")
foreach(lang "c|${CC}" "c++|${CXX}")
	string(REPLACE "|" ";" lang "${lang}")
	list(GET lang 0 x)
	list(GET lang 1 cc)
	macros(own ${cc} ${x} ${WORK}/empty.h)
	foreach(h IN LISTS files)
		if(NOT h MATCHES "^include/.*[.]h$")
			continue()
		endif()
		macros(all ${cc} ${x} ${prefix}/${h})
		foreach(m IN LISTS all)
			if(NOT m IN_LIST own AND NOT m MATCHES "^ZENKNS_")
				list(APPEND bad "the macro ${m} (${h}, ${x})")
			endif()
		endforeach()
	endforeach()
endforeach()

if(bad)
	list(REMOVE_DUPLICATES bad)
	list(JOIN bad "; " bad)
	message(FATAL_ERROR "Installed names without the unit's: ${bad}")
endif()
list(LENGTH files n)
message(STATUS "ok    ${n} installed files carry zenkns but the manual page and the package's own directory, "
	"and every macro of the headers is ZENKNS_*")
