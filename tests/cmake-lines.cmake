# cmake-lines.cmake - no line of the tree's CMake code runs over 120 characters
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE=TREE -P cmake-lines.cmake: every CMakeLists.txt, *.cmake
# and *.cmake.in outside the build trees (build/), each line too long
# named with its length.

cmake_minimum_required(VERSION 3.25)
# (The glob's own characters in the checkout's path escaped.)
string(REGEX REPLACE "([][*?])" "[\\1]" src "${SOURCE}")
set(globs ${src}/CMakeLists.txt)
foreach(dir bench cmake common demo doc kernel kernel-lib tests tools)
	list(APPEND globs ${src}/${dir}/*CMakeLists.txt ${src}/${dir}/*.cmake ${src}/${dir}/*.cmake.in)
endforeach()
file(GLOB_RECURSE files ${globs})
# (Read whole: a list of the lines would split them at their ";" and
# join them across brackets.)  A line of more than 120 bytes is measured
# in characters: its bytes but UTF-8's continuation bytes (0x80 to 0xbf).
string(REPEAT "[^\n]" 121 over)
set(long 0)
foreach(f IN LISTS files)
	file(READ ${f} text)
	file(RELATIVE_PATH name ${SOURCE} ${f})
	set(n 0)
	while(text MATCHES "${over}[^\n]*")
		set(line "${CMAKE_MATCH_0}")
		string(FIND "${text}" "${line}" at)
		string(SUBSTRING "${text}" 0 ${at} before)
		string(REGEX MATCHALL "\n" newlines "${before}")
		list(LENGTH newlines lines)
		math(EXPR n "${n} + ${lines} + 1")
		string(LENGTH "${line}" length)
		string(HEX "${line}" hex)
		string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
		string(REGEX MATCHALL "[89ab]. " more "${hex}")
		list(LENGTH more more)
		math(EXPR length "${length} - ${more}")
		if(length GREATER 120)
			message("FAIL  ${name}:${n}: ${length} characters")
			math(EXPR long "${long} + 1")
		endif()
		string(LENGTH "${before}${line}" at)
		string(SUBSTRING "${text}" ${at} -1 text)
		string(REGEX REPLACE "^\n" "" text "${text}")
	endwhile()
endforeach()
list(LENGTH files checked)
if(long GREATER 0 OR checked EQUAL 0)
	message(FATAL_ERROR "lines over 120 characters: ${long}, in ${checked} files")
endif()
message("ok    no line over 120 characters, in ${checked} files")
