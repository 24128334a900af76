# zenknsReport.cmake - where the routine checks its arguments, read from its source, and the kernel's reports of them
# SPDX-License-Identifier: MIT

set(ZENKNS_ROUTINE_SOURCE common/lib/libc/string/strsep.cpp)

# zenkns_check_line(<var> <argument>): the line of the routine's source
# on which <argument> (stringp or delim) is checked.
function(zenkns_check_line var arg)
	file(READ ${PROJECT_SOURCE_DIR}/${ZENKNS_ROUTINE_SOURCE} src)
	string(FIND "${src}" "ZENKNS_ASSERT(${arg} != NULL);" at)
	if(at LESS 0)
		message(FATAL_ERROR "${ZENKNS_ROUTINE_SOURCE} has no check of ${arg}")
	endif()
	string(SUBSTRING "${src}" 0 ${at} before)
	string(REGEX MATCHALL "\n" newlines "${before}")
	list(LENGTH newlines n)
	math(EXPR line "${n} + 1")
	set(${var} ${line} PARENT_SCOPE)
endfunction()

# zenkns_checks_header(<file>): a header for the tests and the kernel
# with where the routine checks its arguments, as its reports say it: the
# source path and the line of each check.  The lines also in
# ZENKNS_LINE_STRINGP and ZENKNS_LINE_DELIM, for the manual page, and
# the two reports as the kernel's kern_assert prints them, in
# ZENKNS_REPORT_STRINGP and ZENKNS_REPORT_DELIM (the suite's
# Reports.NameTheLinesAndFormatTheKernelPrints pins the format they
# follow).  Configuring again when the source changes keeps them true.
function(zenkns_checks_header file)
	zenkns_check_line(stringp stringp)
	zenkns_check_line(delim delim)
	set(ZENKNS_LINE_STRINGP ${stringp} PARENT_SCOPE)
	set(ZENKNS_LINE_DELIM ${delim} PARENT_SCOPE)
	set(src ${ZENKNS_ROUTINE_SOURCE})
	foreach(arg stringp delim)
		string(TOUPPER ${arg} ARG)
		set(ZENKNS_REPORT_${ARG}
			"kernel assertion \"${arg} != ((void *)0)\" failed: file \"${src}\", line ${${arg}} " PARENT_SCOPE)
	endforeach()
	set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
		CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${ZENKNS_ROUTINE_SOURCE})
	file(CONFIGURE OUTPUT ${file} CONTENT [[
/* strsep_checks.h - made by the build: where strsep checks its arguments, as its reports name it */
#ifndef STRSEP_CHECKS_H
#define STRSEP_CHECKS_H
#define STRSEP_SOURCE "@ZENKNS_ROUTINE_SOURCE@"
#define STRSEP_LINE_STRINGP @stringp@
#define STRSEP_LINE_DELIM @delim@
#endif
]] @ONLY)
endfunction()
