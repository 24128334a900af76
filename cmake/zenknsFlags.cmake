# zenknsFlags.cmake - the kernel's own target flags (ZENKNS_TARGET_FLAGS) read, and the instrumentation groups
# SPDX-License-Identifier: MIT

# Options whose argument is the next word ('-G 0', '-Xassembler -m440',
# '-target powerpc-linux-gnu'): the two words are one flag.  Each a regex
# of the whole option, from the drivers' lists of their separate-argument
# options (GCC's --help=separate and its driver's, clang's --help and its
# hidden -target and -Xarch_<arch>): the language, the preprocessor's
# macros, files and search paths, the dependency output, what is passed
# on to another tool, the target, the tool and file paths, the link's.
string(CONCAT ZENKNS_FLAG_TAKES_NEXT "-x|-D|-U|-A|-I|-include|-imacros|-isystem|-idirafter|-iquote|-iprefix|"
	"-iwithprefix|-iwithprefixbefore|-isysroot|-imultilib|-imultiarch|-cxx-isystem|-isystem-after|-iwithsysroot|"
	"-iframework|-iframeworkwithsysroot|-ivfsoverlay|-include-pch|-F|"
	"-MF|-MT|-MQ|-MJ|-dependency-file|-dependency-dot|-serialize-diagnostics|-aux-info|-dumpbase|-dumpbase-ext|"
	"-dumpdir|-Xassembler|-Xlinker|-Xpreprocessor|-Xclang|-mllvm|-Xanalyzer|-Xarch_[^ ]+|-Xopenmp-target(=[^ ]+)?|"
	"-Xcuda-fatbinary|-Xcuda-ptxas|-target|-arch|-meabi|-mthread-model|-G|--param|-B|--sysroot|-gcc-toolchain|"
	"-specs|--config|-working-directory|-wrapper|-o|-T|-Tbss|-Tdata|-Ttext|-e|-u|-l|-L|-z")

# The kernel's instrumentation, by group: ZENKNS_GROUP_<name>_FLAG, a
# regex of the flags that call for it; _HOOKS, a regex of the hooks the
# unit may then call; _SECTIONS, the writable sections the compiler emits
# for it.  The hooks are the kernel's, called under their ABI names: with
# a flag of the group given, the prefix step leaves them alone and the
# check takes them as imports; without one they are refused like any
# other name.  Each section is NAME=table (every word the address of
# code) or NAME=records (data holding addresses of read-only data or of
# the records themselves, which the hooks may write); with the group they
# are allowed, and nothing else writable is.
set(ZENKNS_GROUPS kasan ubsan mcount patchable)
# The sanitizers' hooks are those the bare-metal kernel and the hosted
# programs both define (kernel/hooks-*.c, tests/support/kernel_hooks.c),
# with recovery and without, from the lists of tests/support/hooks.h: a
# hook outside them is refused when configuring, not missed by a link.
set(_hooks ${PROJECT_SOURCE_DIR}/tests/support/hooks.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_hooks})
file(READ ${_hooks} _hooks)
string(REGEX MATCH "#define KASAN_SIZES\\(X\\)[^\n]*" _sizes "${_hooks}")
string(REGEX MATCH "#define UBSAN_HANDLERS\\(X\\)[^\n]*(\n[ \t]+X\\([a-z0-9_]+\\)[^\n]*)+"
	_handlers "${_hooks}")
foreach(_list _sizes _handlers)
	string(REGEX MATCHALL "[ \t]X\\([a-z0-9_]+\\)" ${_list} "${${_list}}")
	list(TRANSFORM ${_list} REPLACE "[ \t]X\\(([a-z0-9_]+)\\)" "\\1")
	list(JOIN ${_list} "|" ${_list})
	if(${_list} STREQUAL "")
		message(FATAL_ERROR "tests/support/hooks.h: its list of KASAN's sizes or UBSAN's handlers not read")
	endif()
endforeach()
# KASAN: the load and store checks, out of line or the reports of inline
# ones, and the registration of globals from a constructor.
set(ZENKNS_GROUP_kasan_FLAG "-fsanitize=([a-z,-]*,)?kernel-address(,.*)?")
set(ZENKNS_GROUP_kasan_HOOKS "__asan_(load|store)(${_sizes}|N)(_noabort)?"
	"__asan_report_(load|store)(${_sizes}|_n)(_noabort)?"
	"__asan_handle_no_return|__asan_(un)?register_globals")
list(JOIN ZENKNS_GROUP_kasan_HOOKS "|" ZENKNS_GROUP_kasan_HOOKS)
set(ZENKNS_GROUP_kasan_SECTIONS .init_array=table .fini_array=table .data.rel.local=records)
# UBSAN: a handler a check, and its records (source locations, type
# descriptors), which the handlers mark as reported.
set(ZENKNS_GROUP_ubsan_FLAG "-fsanitize=([a-z,-]*,)?(undefined|bounds|bounds-strict|alignment|null|shift"
	"shift-exponent|shift-base|signed-integer-overflow|integer-divide-by-zero|unreachable|vla-bound"
	"return|object-size|nonnull-attribute|returns-nonnull-attribute|bool|enum|pointer-overflow|builtin"
	"float-divide-by-zero|float-cast-overflow)(,.*)?")
list(JOIN ZENKNS_GROUP_ubsan_FLAG "|" ZENKNS_GROUP_ubsan_FLAG)
set(ZENKNS_GROUP_ubsan_HOOKS "__ubsan_handle_(${_handlers})(_abort)?")
set(ZENKNS_GROUP_ubsan_SECTIONS .data=records .data.rel.local=records)
# Function tracing (-pg, or -p, the same profiling): the profiling call,
# under the one name the row gives it (t_mcount), which the kernel
# (kernel/mcount.S) and the C library define; and the table of patchable
# entries, which names no hook.  A group's hooks may name a row's variable
# as @t_name@.
set(ZENKNS_GROUP_mcount_FLAG "-pg?")
set(ZENKNS_GROUP_mcount_HOOKS "@t_mcount@")
set(ZENKNS_GROUP_mcount_SECTIONS)
set(ZENKNS_GROUP_patchable_FLAG "-fpatchable-function-entry=[0-9]+(,[0-9]+)?")
set(ZENKNS_GROUP_patchable_HOOKS "")
set(ZENKNS_GROUP_patchable_SECTIONS __patchable_function_entries=table)
unset(_hooks)
unset(_sizes)
unset(_handlers)

# zenkns_split_flags(<var> <string>): the flags of one string as a list,
# an option and its separate argument one element ("-G 0").  A word that
# held blanks or quotes is quoted again, so that each element, and the
# elements joined with blanks, read back as they were written
# ('-DNAME="a b"').
function(zenkns_split_flags var string)
	separate_arguments(words UNIX_COMMAND "${string}")
	set(flags)
	set(open "")
	foreach(w IN LISTS words)
		if(w MATCHES "[ \t\"'\\]")
			string(REPLACE "\\" "\\\\" w "${w}")
			string(REPLACE "\"" "\\\"" w "${w}")
			set(w "\"${w}\"")
		endif()
		if(NOT open STREQUAL "")
			list(APPEND flags "${open} ${w}")
			set(open "")
		elseif(w MATCHES "^(${ZENKNS_FLAG_TAKES_NEXT})$")
			set(open "${w}")
		else()
			list(APPEND flags "${w}")
		endif()
	endforeach()
	if(NOT open STREQUAL "")
		list(APPEND flags "${open}")
	endif()
	set(${var} "${flags}" PARENT_SCOPE)
endfunction()

# zenkns_instrument_groups(<prefix> <string>): what the instrumentation
# flags of <string> let the unit have: <prefix>_NAMES (the flags given,
# one of each group), <prefix>_HOOKS (a regex, empty for none) and
# <prefix>_SECTIONS (NAME=table|records, a list); <prefix>_HOOK_LIST, the
# hooks' regexes one a group, for CMake's regexes, which take only so
# many subexpressions.
function(zenkns_instrument_groups out string)
	zenkns_split_flags(flags "${string}")
	set(names)
	set(hooks)
	set(sections)
	foreach(group IN LISTS ZENKNS_GROUPS)
		set(given "")
		foreach(f IN LISTS flags)
			if(f MATCHES "^(${ZENKNS_GROUP_${group}_FLAG})$")
				set(given "${f}")
			endif()
		endforeach()
		if(given STREQUAL "")
			continue()
		endif()
		list(APPEND names "${given}")
		string(CONFIGURE "${ZENKNS_GROUP_${group}_HOOKS}" re @ONLY)
		if(NOT re STREQUAL "")
			list(APPEND hooks "${re}")
		endif()
		list(APPEND sections ${ZENKNS_GROUP_${group}_SECTIONS})
	endforeach()
	set(${out}_HOOK_LIST "${hooks}" PARENT_SCOPE)
	list(JOIN hooks "|" hooks)
	if(names)
		list(REMOVE_DUPLICATES names)
	endif()
	if(sections)
		list(REMOVE_DUPLICATES sections)
	endif()
	set(${out}_NAMES "${names}" PARENT_SCOPE)
	set(${out}_HOOKS "${hooks}" PARENT_SCOPE)
	set(${out}_SECTIONS "${sections}" PARENT_SCOPE)
endfunction()

# zenkns_without_warnings(<var> <string>): the flags of <string> but for
# the warning options (-W..., -pedantic, -w; not -Wa, -Wl, -Wp, which pass
# options on), as one string.
function(zenkns_without_warnings var string)
	zenkns_split_flags(flags "${string}")
	list(FILTER flags EXCLUDE REGEX "^(-W[^alp,]|-W[alp][^,]|-pedantic|-w$)")
	list(JOIN flags " " flags)
	set(${var} "${flags}" PARENT_SCOPE)
endfunction()

# zenkns_target_flags(): the kernel's target flags, given to the unit
# after its own so that they can refine them: one string as a kernel's
# Makefile writes them ('-mcpu=440 -msdata=none', '-G 0'), or a CMake
# list.  They reach the compiler as written, none merged away, but for
# those that apply to C only, which the C++ unit leaves out (saying so).
# The build type's flags and CMAKE_CXX_FLAGS never reach the unit; this is
# the way in.
#
# Every flag is vetted (zenkns_vet_target_flags(), zenknsVet.cmake): the
# routine is compiled with the unit's flags and these, prefixed and
# checked as the build will, and configuring stops with the first reason,
# naming the flag.  Sets ZENKNS_TARGET_FLAGS_STRING (the flags the unit is
# built with, as one string) and ZENKNS_TARGET_FLAGS_PC (the same for
# zenkns.pc); what the vetting finds (ZENKNS_TARGET_MACHINE,
# ZENKNS_TARGET_DEBUG, ZENKNS_TARGET_INSTRUMENTED, ZENKNS_TARGET_HOOKS,
# ZENKNS_TARGET_HELPERS); ZENKNS_TARGET_RELOCATABLE and
# ZENKNS_TARGET_BSS_PLT, for what they rule out; and writes the check's
# rules, ZENKNS_RULES.
macro(zenkns_target_flags)
	set(ZENKNS_TARGET_FLAGS "" CACHE STRING
		"The kernel's CPU and ABI flags, appended to the unit's own")
	list(JOIN ZENKNS_TARGET_FLAGS " " _given)
	string(STRIP "${_given}" _given)
	# As a shell reads them: a quote left open is refused, not closed at
	# the end; an empty word ("" or '') would reach the compiler as an
	# argument of its own, which CMake's compile lines drop.
	string(REGEX REPLACE "\\\\.|'[^']*'|\"([^\"\\\\]|\\\\.)*\"" "" _rest "${_given}")
	if(_rest MATCHES "[\"']")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${_given}: a quote (\" or ') is left open, where a shell or a "
			"Makefile would refuse the line: close it")
	endif()
	separate_arguments(_words UNIX_COMMAND "${_given}")
	if(NOT _given STREQUAL "" AND "${_words}" MATCHES "(^|;)(;|$)")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${_given}: an empty word (\"\" or ''), which a shell would pass to "
			"the compiler as an argument of its own (GCC takes it for a file, and finds none) and CMake drops from "
			"the unit's command line: leave it out")
	endif()
	# A ";" inside a quoted flag ends a list item for CMake, before any
	# quote is read: the items, each read alone, give other words than
	# the whole does.
	set(_each)
	foreach(_item IN LISTS ZENKNS_TARGET_FLAGS)
		separate_arguments(_words UNIX_COMMAND "${_item}")
		list(APPEND _each ${_words})
	endforeach()
	separate_arguments(_words UNIX_COMMAND "${_given}")
	if(NOT "${_each}" STREQUAL "${_words}")
		string(REPLACE ";" "' '" _items "${ZENKNS_TARGET_FLAGS}")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: a quoted flag holds a \";\", where CMake ends a list item "
			"before any quote is read (its items: '${_items}'): no flag given here can hold one")
	endif()
	# The cache keeps a value up to its first newline, and the next
	# configure would build with what is left.
	if(_given MATCHES "\n")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: a newline among the flags, where CMake's cache would cut them "
			"on the next configure: give them on one line")
	endif()
	zenkns_split_flags(_flags "${_given}")
	# The last of each pair wins, as for the compiler.
	set(ZENKNS_TARGET_RELOCATABLE OFF)
	set(ZENKNS_TARGET_BSS_PLT OFF)
	set(_no_pic "")
	foreach(_flag IN LISTS _flags)
		if(_flag MATCHES "^-fno-(pic|PIC|pie|PIE)$")
			set(_no_pic "${_flag}")
		elseif(_flag MATCHES "^-f(pic|PIC|pie|PIE)$")
			set(_no_pic "")
		elseif(_flag MATCHES "^-mrelocatable(-lib)?$")
			set(ZENKNS_TARGET_RELOCATABLE ON)
		elseif(_flag MATCHES "^-mno-relocatable(-lib)?$")
			set(ZENKNS_TARGET_RELOCATABLE OFF)
		elseif(_flag STREQUAL "-mbss-plt")
			set(ZENKNS_TARGET_BSS_PLT ON)
		elseif(_flag STREQUAL "-msecure-plt")
			set(ZENKNS_TARGET_BSS_PLT OFF)
		endif()
	endforeach()
	if(NOT _no_pic STREQUAL "")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${_no_pic} turns the unit's -fPIC off.  The unit must be "
			"position-independent: a kernel links it wherever its text lands, and code with absolute "
			"addresses would need a fix-up of the text there, which the object check refuses.")
	endif()
	zenkns_vet_target_flags("${_flags}")
	zenkns_pc_flags(ZENKNS_TARGET_FLAGS_PC "${ZENKNS_TARGET_FLAGS_STRING}")
endmacro()
