# libkernReport.cmake - the assertion reports derived from the sources: the format from libkern.h.in, each check's line from the routine
# SPDX-License-Identifier: MIT

set(LIBKERN_ROUTINE_SOURCE common/lib/libc/string/strsep.cpp)

# libkern_check_line(<var> <argument>): the line of the routine's source
# on which <argument> (stringp or delim) is checked.
function(libkern_check_line var arg)
	file(READ ${PROJECT_SOURCE_DIR}/${LIBKERN_ROUTINE_SOURCE} src)
	string(FIND "${src}" "KASSERT(${arg} != NULL);" at)
	if(at LESS 0)
		message(FATAL_ERROR "${LIBKERN_ROUTINE_SOURCE} has no check of ${arg}")
	endif()
	string(SUBSTRING "${src}" 0 ${at} before)
	string(REGEX MATCHALL "\n" newlines "${before}")
	list(LENGTH newlines n)
	math(EXPR line "${n} + 1")
	set(${var} ${line} PARENT_SCOPE)
endfunction()

# libkern_report(<var> <argument>): the report of a null <argument> as the
# format prints it, with the empty qualifier, the condition, the path the
# build names the source by, and the check's line.
function(libkern_report var arg)
	file(READ ${PROJECT_SOURCE_DIR}/kernel-lib/include/libkern.h.in header)
	if(NOT header MATCHES "#define LIBKERN_ASSERT_FMT[ \t\\\\\n]*\"(([^\"\\\\]|\\\\.)*)\"")
		message(FATAL_ERROR "libkern.h.in defines no LIBKERN_ASSERT_FMT")
	endif()
	string(REPLACE "\\\"" "\"" fmt "${CMAKE_MATCH_1}")
	libkern_check_line(line ${arg})
	foreach(value "" "${arg} != ((void *)0)" "${LIBKERN_ROUTINE_SOURCE}" "${line}")
		string(REGEX MATCH "%[sd]" conv "${fmt}")
		string(FIND "${fmt}" "${conv}" at)
		string(SUBSTRING "${fmt}" 0 ${at} head)
		math(EXPR at "${at} + 2")
		string(SUBSTRING "${fmt}" ${at} -1 tail)
		set(fmt "${head}${value}${tail}")
	endforeach()
	set(${var} "${fmt}" PARENT_SCOPE)
endfunction()

# libkern_checks_header(<file>): a header for the tests and the kernel
# with where the routine checks its arguments, as its reports say it: the
# source path and the line of each check; the lines also in
# LIBKERN_LINE_STRINGP and LIBKERN_LINE_DELIM, for the manual page.
# Configuring again when the source changes keeps them true.
function(libkern_checks_header file)
	libkern_check_line(stringp stringp)
	libkern_check_line(delim delim)
	set(LIBKERN_LINE_STRINGP ${stringp} PARENT_SCOPE)
	set(LIBKERN_LINE_DELIM ${delim} PARENT_SCOPE)
	set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
		CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${LIBKERN_ROUTINE_SOURCE})
	file(CONFIGURE OUTPUT ${file} CONTENT [[
/* strsep_checks.h - made by the build: where strsep checks its arguments, as its reports name it */
#ifndef STRSEP_CHECKS_H
#define STRSEP_CHECKS_H
#define STRSEP_SOURCE "@LIBKERN_ROUTINE_SOURCE@"
#define STRSEP_LINE_STRINGP @stringp@
#define STRSEP_LINE_DELIM @delim@
#endif
]] @ONLY)
endfunction()
