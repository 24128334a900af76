# zenknsFlags.cmake - the kernel's own target flags (ZENKNS_TARGET_FLAGS): read, vetted by compiling the routine with them, and what they turn off
# SPDX-License-Identifier: MIT

# Options whose argument is the next word ('-G 0', '-Xassembler -m440'):
# the two words are one flag.
set(ZENKNS_FLAG_TAKES_NEXT -G -Xassembler -Xlinker -Xpreprocessor -Xclang
	-mllvm --param -include -imacros -isystem -idirafter -iquote -I -D -U)

# The kernel's instrumentation, by family: ZENKNS_FAMILY_<name>_FLAG, a
# regex of the flags that call for it; _HOOKS, a regex of the hooks the
# unit then calls; _SECTIONS, the writable sections the compiler emits for
# it.  The hooks are the kernel's, called under their ABI names: with a
# flag of the family given, the prefix step leaves them alone and the
# check takes them as imports; without one they are refused like any
# other name.  Each section is NAME=table (every word the address of
# code) or NAME=records (data holding addresses of read-only data or of
# the records themselves, which the hooks may write); with the family they
# are allowed, and nothing else writable is.
set(ZENKNS_FAMILIES kasan ubsan mcount patchable)
# KASAN: the load and store checks, out of line or the reports of inline
# ones, and the registration of globals from a constructor.
set(ZENKNS_FAMILY_kasan_FLAG "-fsanitize=([a-z,-]*,)?kernel-address(,.*)?")
set(ZENKNS_FAMILY_kasan_HOOKS "__asan_(report_)?(load|store)([0-9]+|_?[nN])(_noabort)?|__asan_handle_no_return|__asan_(un)?register_globals")
set(ZENKNS_FAMILY_kasan_SECTIONS .init_array=table .fini_array=table .data.rel.local=records)
# UBSAN: a handler a check, and its records (source locations, type
# descriptors), which the handlers mark as reported.
set(ZENKNS_FAMILY_ubsan_FLAG "-fsanitize=([a-z,-]*,)?(undefined|bounds|bounds-strict|alignment|null|shift|shift-exponent|shift-base|signed-integer-overflow|integer-divide-by-zero|unreachable|vla-bound|return|object-size|nonnull-attribute|returns-nonnull-attribute|bool|enum|pointer-overflow|builtin|float-divide-by-zero|float-cast-overflow)(,.*)?")
set(ZENKNS_FAMILY_ubsan_HOOKS "__ubsan_handle_[a-z0-9_]+")
set(ZENKNS_FAMILY_ubsan_SECTIONS .data=records .data.rel.local=records)
# Function tracing: the profiling call, under the names GCC's targets give
# it; and the table of patchable entries, which names no hook.
set(ZENKNS_FAMILY_mcount_FLAG "-pg")
set(ZENKNS_FAMILY_mcount_HOOKS "_?mcount|__fentry__|__gnu_mcount_nc")
set(ZENKNS_FAMILY_mcount_SECTIONS)
set(ZENKNS_FAMILY_patchable_FLAG "-fpatchable-function-entry=[0-9]+(,[0-9]+)?")
set(ZENKNS_FAMILY_patchable_HOOKS "")
set(ZENKNS_FAMILY_patchable_SECTIONS __patchable_function_entries=table)

# zenkns_flag_groups(<var> <string>): the flags of one string as a list,
# an option and its separate argument one element ("-G 0").  A word that
# held blanks or quotes is quoted again, so that each element, and the
# elements joined with blanks, read back as they were written
# ('-DNAME="a b"').
function(zenkns_flag_groups var string)
	separate_arguments(words UNIX_COMMAND "${string}")
	set(groups)
	set(open "")
	foreach(w IN LISTS words)
		if(w MATCHES "[ \t\"'\\]")
			string(REPLACE "\\" "\\\\" w "${w}")
			string(REPLACE "\"" "\\\"" w "${w}")
			set(w "\"${w}\"")
		endif()
		if(NOT open STREQUAL "")
			list(APPEND groups "${open} ${w}")
			set(open "")
		elseif(w IN_LIST ZENKNS_FLAG_TAKES_NEXT)
			set(open "${w}")
		else()
			list(APPEND groups "${w}")
		endif()
	endforeach()
	if(NOT open STREQUAL "")
		list(APPEND groups "${open}")
	endif()
	set(${var} "${groups}" PARENT_SCOPE)
endfunction()

# zenkns_flag_families(<prefix> <string>): what the instrumentation flags
# of <string> let the unit have: <prefix>_NAMES (the flags given, one of
# each family), <prefix>_HOOKS (a regex, empty for none) and
# <prefix>_SECTIONS (NAME=table|records, a list); <prefix>_HOOK_LIST, the
# hooks' regexes one a family, for CMake's regexes, which take only so
# many groups.
function(zenkns_flag_families out string)
	zenkns_flag_groups(groups "${string}")
	set(names)
	set(hooks)
	set(sections)
	foreach(family IN LISTS ZENKNS_FAMILIES)
		set(given "")
		foreach(g IN LISTS groups)
			if(g MATCHES "^(${ZENKNS_FAMILY_${family}_FLAG})$")
				set(given "${g}")
			endif()
		endforeach()
		if(given STREQUAL "")
			continue()
		endif()
		list(APPEND names "${given}")
		if(NOT ZENKNS_FAMILY_${family}_HOOKS STREQUAL "")
			list(APPEND hooks "${ZENKNS_FAMILY_${family}_HOOKS}")
		endif()
		list(APPEND sections ${ZENKNS_FAMILY_${family}_SECTIONS})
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
	zenkns_flag_groups(groups "${string}")
	list(FILTER groups EXCLUDE REGEX "^(-W[^alp,]|-W[alp][^,]|-pedantic|-w$)")
	list(JOIN groups " " flags)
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
# Every flag is vetted here: the routine is compiled with the unit's flags
# and these, prefixed and checked as the build will, and configuring stops
# with the first reason (the compiler's own where it gives one), naming the
# flag.  Sets ZENKNS_TARGET_FLAGS_STRING (the flags the unit is built
# with, as one string); ZENKNS_TARGET_MACHINE (the processor the compiler
# compiles for, its .machine, GCC only); ZENKNS_TARGET_DEBUG (records,
# split or none); ZENKNS_TARGET_INSTRUMENTED (the instrumentation flags
# among them, one a family) and ZENKNS_TARGET_HOOKS (the kernel's hooks
# they make the unit call); ZENKNS_TARGET_RELOCATABLE,
# ZENKNS_TARGET_BSS_PLT and ZENKNS_TARGET_HELPERS for what they rule
# out; and writes the check's
# rules, ZENKNS_RULES.
macro(zenkns_target_flags)
	set(ZENKNS_TARGET_FLAGS "" CACHE STRING
		"The kernel's CPU and ABI flags, appended to the unit's own")
	list(JOIN ZENKNS_TARGET_FLAGS " " _given)
	string(STRIP "${_given}" _given)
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
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: a quoted flag holds a \";\", where CMake ends a list item before any quote is read (its items: '${_items}'): no flag given here can hold one")
	endif()
	# The cache keeps a value up to its first newline, and the next
	# configure would build with what is left.
	if(_given MATCHES "\n")
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: a newline among the flags, where CMake's cache would cut them on the next configure: give them on one line")
	endif()
	zenkns_flag_groups(_groups "${_given}")
	# The last of each pair wins, as for the compiler.
	set(ZENKNS_TARGET_RELOCATABLE OFF)
	set(ZENKNS_TARGET_BSS_PLT OFF)
	set(_no_pic "")
	foreach(_flag IN LISTS _groups)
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
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${_no_pic} turns the unit's -fPIC off.  The unit must be position-independent: a kernel links it wherever its text lands, and code with absolute addresses would need a fix-up of the text there, which the object check refuses.")
	endif()
	zenkns_vet_target_flags("${_groups}")
	zenkns_pc_flags(ZENKNS_TARGET_FLAGS_PC "${ZENKNS_TARGET_FLAGS_STRING}")
	# A CMAKE_CXX_FLAGS of the user's own reaches the tests and the demo,
	# never the unit: say so.
	if(NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "" AND
			NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "${CMAKE_CXX_FLAGS_INIT}")
		message(STATUS "CMAKE_CXX_FLAGS ('$CACHE{CMAKE_CXX_FLAGS}') reaches the tests and the demo but never the unit, whose flags are zenkns_unit_options()'s and ZENKNS_TARGET_FLAGS'")
	endif()
	# Nor does what a superproject sets for its directories before adding
	# this tree, or CMake's defaults for every target, which
	# zenkns_unit_options() clears: say so.
	foreach(_what "add_compile_options()|COMPILE_OPTIONS"
			"add_compile_definitions()|COMPILE_DEFINITIONS"
			"include_directories()|INCLUDE_DIRECTORIES")
		string(REPLACE "|" ";" _what "${_what}")
		list(GET _what 1 _property)
		list(GET _what 0 _what)
		get_directory_property(_set ${_property})
		if(_set)
			list(JOIN _set " " _set)
			message(STATUS "${_what} of the project above ('${_set}'): left out of the unit, whose flags are zenkns_unit_options()'s and ZENKNS_TARGET_FLAGS' (a kernel's CPU and ABI flags go in ZENKNS_TARGET_FLAGS)")
		endif()
	endforeach()
	foreach(_set CMAKE_INTERPROCEDURAL_OPTIMIZATION CMAKE_CXX_VISIBILITY_PRESET)
		if(${_set})
			message(STATUS "${_set} (${${_set}}): left out of the unit, whose objects the prefix step renames and the check reads as zenkns_unit_options() makes them")
		endif()
	endforeach()
	list(TRANSFORM ZENKNS_CHECKERS PREPEND CMAKE_CXX_ OUTPUT_VARIABLE _checkers)
	foreach(_set ${_checkers} CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES)
		if(${_set})
			list(JOIN ${_set} " " _v)
			message(STATUS "${_set} ('${_v}'): left out of the unit, which is built freestanding with its own flags alone (ZENKNS_TIDY runs clang-tidy on it)")
		endif()
	endforeach()
endmacro()

# zenkns_pc_flags(<var> <flags string>): the flags as zenkns.pc's
# target_flags variable holds them so that pkg-config reads them back as
# written.  pkgconf takes a value that begins with a quote for quoted, and
# drops every such quote not escaped ('"-DNAME=a b"' would lose its
# quotes), and a "#" starts a comment: a value with either is written in
# single quotes, its "'" and "#" escaped.  The value is read back by
# pkg-config, where there is one, and configuring refuses flags it does
# not return intact (it expands ${...}, which nothing escapes).
function(zenkns_pc_flags var flags)
	set(value "${flags}")
	if(value MATCHES "[\"'#\\$]")
		string(REPLACE "'" "\\'" value "${value}")
		string(REPLACE "#" "\\#" value "${value}")
		set(value "'${value}'")
		find_program(ZENKNS_PKG_CONFIG NAMES pkg-config pkgconf)
		if(ZENKNS_PKG_CONFIG)
			set(dir ${PROJECT_BINARY_DIR}/vet/pkgconfig)
			file(WRITE ${dir}/zenkns-flags.pc "target_flags=${value}\nName: zenkns-flags\nDescription: ZENKNS_TARGET_FLAGS, read back\nVersion: 1\n")
			execute_process(COMMAND ${CMAKE_COMMAND} -E env
				--unset=PKG_CONFIG_SYSROOT_DIR --unset=PKG_CONFIG_LIBDIR
				PKG_CONFIG_PATH=${dir}
				${ZENKNS_PKG_CONFIG} --variable=target_flags zenkns-flags
				OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE
				RESULT_VARIABLE rc ERROR_QUIET)
			if(NOT rc EQUAL 0 OR NOT "${got}" STREQUAL "${flags}")
				message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${flags}: zenkns.pc cannot hold them so that pkg-config reads them back as the unit is built with them (it reads '${got}': it expands \${...} and ends a value at a \"#\"): spell them without")
			endif()
		endif()
	endif()
	set(${var} "${value}" PARENT_SCOPE)
endfunction()

# zenkns_vet_command(<var> <flags string> <output> <source>): the
# compiler's command line for the unit, as zenkns_unit_options() gives it
# to the build, with <flags> as its target flags; <output> ends in .s for
# assembly.
function(zenkns_vet_command var flags output source)
	zenkns_unit_compile_options(opts)
	set(cmd ${CMAKE_CXX_COMPILER})
	if(CMAKE_CXX_COMPILER_TARGET)
		list(APPEND cmd
			"${CMAKE_CXX_COMPILE_OPTIONS_TARGET}${CMAKE_CXX_COMPILER_TARGET}")
	endif()
	if(CMAKE_SYSROOT)
		list(APPEND cmd "${CMAKE_CXX_COMPILE_OPTIONS_SYSROOT}${CMAKE_SYSROOT}")
	endif()
	separate_arguments(pic UNIX_COMMAND "${CMAKE_CXX_COMPILE_OPTIONS_PIC}")
	list(APPEND cmd ${pic} ${CMAKE_CXX17_STANDARD_COMPILE_OPTION}
		-DZENKNS_SOURCE -I${ZENKNS_INCLUDE_DIR}
		-I${PROJECT_SOURCE_DIR}/kernel-lib/src ${opts})
	separate_arguments(target UNIX_COMMAND "${flags}")
	list(APPEND cmd ${target})
	if(output MATCHES "\\.s$")
		list(APPEND cmd -S)
	else()
		list(APPEND cmd -c)
	endif()
	list(APPEND cmd -o ${output} ${source})
	set(${var} "${cmd}" PARENT_SCOPE)
endfunction()

# zenkns_vet_once(<prefix> <groups>): compile the routine with the flag
# groups, prefix it and check it.  <prefix>_OK, and when not, what failed
# first, <prefix>_KIND, and its reason, <prefix>_WHY: compile (the
# compiler's first error line), lto, imports (the names the unit would call
# that neither the interface, the row nor the flags' families allow),
# prefix (the prefix step's failure) or check (the check's first failure).
# <prefix>_C_ONLY: the flags the compiler says apply to C only;
# <prefix>_MACHINE, <prefix>_DEBUG as for zenkns_target_flags().
function(zenkns_vet_once out groups)
	set(dir ${PROJECT_BINARY_DIR}/vet)
	file(REMOVE_RECURSE ${dir})
	file(MAKE_DIRECTORY ${dir})
	list(JOIN groups " " flags)
	set(source ${PROJECT_SOURCE_DIR}/common/lib/libc/string/strsep.cpp)
	set(obj ${dir}/strsep.cpp.o)
	set(${out}_OK OFF PARENT_SCOPE)
	set(${out}_C_ONLY "" PARENT_SCOPE)
	set(${out}_MACHINE "" PARENT_SCOPE)
	zenkns_vet_command(cmd "${flags}" ${obj} ${source})
	execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${cmd}
		WORKING_DIRECTORY ${dir}
		RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
	# GCC: "command-line option '-std=gnu11' is valid for C/ObjC but not
	# for C++", "'-Werror=' argument '-Werror=implicit-function-declaration'
	# is not valid for C++"; clang: "invalid argument '-std=gnu11' not
	# allowed with 'C++'".
	set(c_only)
	string(REGEX MATCHALL "option '[^']+' is valid for C/ObjC but not for C\\+\\+|argument '[^']+' is not valid for C\\+\\+|invalid argument '[^']+' not allowed with 'C\\+\\+'"
		said "${log}")
	foreach(s IN LISTS said)
		string(REGEX REPLACE "^[^']*'([^']+)'.*" "\\1" f "${s}")
		list(APPEND c_only "${f}")
	endforeach()
	if(c_only)
		list(REMOVE_DUPLICATES c_only)
		set(${out}_C_ONLY "${c_only}" PARENT_SCOPE)
		set(${out}_WHY "they apply to C only" PARENT_SCOPE)
		return()
	endif()
	if(NOT rc EQUAL 0)
		string(REGEX MATCH "[^\n]*error[^\n]*" why "${log}")
		if(why STREQUAL "")
			string(REGEX MATCH "[^\n]+" why "${log}")
		endif()
		string(REPLACE "${PROJECT_SOURCE_DIR}/" "" why "${why}")
		set(${out}_KIND compile PARENT_SCOPE)
		set(${out}_WHY "${why}" PARENT_SCOPE)
		return()
	endif()
	# The processor GCC compiles for, as it tells the assembler.
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		zenkns_vet_command(cmd "${flags}" ${dir}/strsep.s ${source})
		execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${dir}
			RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
		set(machine "")
		if(rc EQUAL 0)
			file(STRINGS ${dir}/strsep.s machine REGEX "^[ \t]*\\.machine")
		endif()
		if(machine)
			list(GET machine 0 machine)
			string(REGEX REPLACE "^[ \t]*\\.machine[ \t]+\"?([^\" \t]+)\"?.*" "\\1"
				machine "${machine}")
		endif()
		set(${out}_MACHINE "${machine}" PARENT_SCOPE)
	endif()

	# LTO objects carry the compiler's intermediate code, whose names
	# objcopy cannot rename (GCC's .gnu.lto_ sections, clang's bitcode).
	execute_process(COMMAND ${CMAKE_READELF} -S -W ${obj}
		RESULT_VARIABLE rc OUTPUT_VARIABLE sections ERROR_QUIET)
	if(NOT rc EQUAL 0 OR sections MATCHES "\\.gnu\\.lto_|\\.llvm\\.lto|\\.llvmbc")
		set(${out}_KIND lto PARENT_SCOPE)
		set(${out}_WHY "" PARENT_SCOPE)
		return()
	endif()
	# The debug records: in the object, in a .dwo beside it, or none.
	if(sections MATCHES "\\.debug_info")
		if(EXISTS ${dir}/strsep.cpp.dwo)
			set(debug split)
		else()
			set(debug records)
		endif()
	else()
		set(debug none)
	endif()
	set(${out}_DEBUG ${debug} PARENT_SCOPE)

	execute_process(COMMAND ${CMAKE_NM} -u --format=posix ${obj}
		OUTPUT_VARIABLE imports ERROR_QUIET)
	string(REGEX REPLACE " [^\n]*" "" imports "${imports}")
	string(STRIP "${imports}" imports)
	string(REPLACE "\n" ";" imports "${imports}")
	set(${out}_IMPORTS "${imports}" PARENT_SCOPE)
	# What the unit may call or reference unprefixed: the interface's
	# imports, the row's reserved names and ABI helpers, the hooks of the
	# flags' families, a runtime's (ZENKNS_KEEP_SYMBOLS).  Anything else
	# the prefix step would rename, and the check refuse under a name
	# nobody defines: the refusal names it as the compiler calls it.
	if(ZENKNS_CHECK)
		zenkns_flag_families(fam "${flags}")
		set(foreign)
		foreach(i IN LISTS imports)
			if(i IN_LIST ZENKNS_IMPORTS OR i IN_LIST t_reserved)
				continue()
			elseif(NOT ZENKNS_KEEP_SYMBOLS STREQUAL ""
					AND i MATCHES "${ZENKNS_KEEP_SYMBOLS}")
				continue()
			endif()
			set(known OFF)
			foreach(re IN LISTS t_abi_imports fam_HOOK_LIST)
				if(NOT re STREQUAL "" AND i MATCHES "^(${re})$")
					set(known ON)
					break()
				endif()
			endforeach()
			if(NOT known)
				list(APPEND foreign "${i}")
			endif()
		endforeach()
		if(foreign)
			set(${out}_KIND imports PARENT_SCOPE)
			set(${out}_WHY "${foreign}" PARENT_SCOPE)
			return()
		endif()
	endif()

	set(rules ${dir}/rules.sh)
	zenkns_rules_file(${ZENKNS_TARGET} ${rules} FLAGS "${flags}" DEBUG ${debug})
	zenkns_prefix_command(prefix ${obj} ${dir}/prefixed ${dir}/libzenkns.a
		"${flags}")
	execute_process(COMMAND ${prefix} RESULT_VARIABLE rc
		OUTPUT_VARIABLE log ERROR_VARIABLE log)
	if(NOT rc EQUAL 0)
		# (CMake wraps the message's lines at blanks.)
		string(REGEX MATCH "zenknsPrefix:[^\n]*(\n  [^\n]+)*" why "${log}")
		string(REGEX REPLACE "\n  " " " why "${why}")
		string(REGEX REPLACE "^zenknsPrefix: *" "" why "${why}")
		set(${out}_KIND prefix PARENT_SCOPE)
		set(${out}_WHY "${why}" PARENT_SCOPE)
		return()
	endif()
	if(ZENKNS_CHECK)
		zenkns_unit_check_command(check ${dir}/libzenkns.a RULES ${rules})
		execute_process(COMMAND ${check} RESULT_VARIABLE rc
			OUTPUT_VARIABLE log ERROR_VARIABLE log)
		if(NOT rc EQUAL 0)
			string(REGEX MATCH "FAIL  [^\n]*" why "${log}")
			if(why STREQUAL "")
				string(REGEX MATCH "[^\n]+" why "${log}")
			endif()
			string(REGEX REPLACE "^FAIL  " "" why "${why}")
			set(${out}_KIND check PARENT_SCOPE)
			set(${out}_WHY "${why}" PARENT_SCOPE)
			return()
		endif()
	endif()
	set(${out}_OK ON PARENT_SCOPE)
endfunction()

# zenkns_vet_reason(<var> <kind> <why> <flag>): the reason of a refusal,
# for what zenkns_vet_once() found: of the unit built with <flag>, or with
# an empty <flag>, of the unit's own build, without any of the kernel's.
function(zenkns_vet_reason var kind why flag)
	set(row "row ${ZENKNS_TARGET}'s rules (cmake/targets/${ZENKNS_TARGET}.cmake)")
	if(kind STREQUAL "imports" AND "_GLOBAL_OFFSET_TABLE_" IN_LIST why)
		set(r "the unit built with it reaches its data through the GOT the kernel's link builds (_GLOBAL_OFFSET_TABLE_: ppc32's small-model PIC), outside the unit, where neither the object check nor the kernel sees what its words point at: this build supports only the tables the unit carries itself (-fPIC's .got2)")
	elseif(kind STREQUAL "imports")
		list(JOIN why ", " names)
		list(LENGTH why n)
		set(abi "that ABI name")
		if(n GREATER 1)
			set(abi "their ABI names")
		endif()
		if(flag STREQUAL "")
			set(r "it calls ${names}, which neither kernel-lib/interface.txt nor ${row} allow")
		else()
			set(r "the unit built with it would call the kernel's ${names} (under ${abi}), which this build does not support")
		endif()
	elseif(kind STREQUAL "lto")
		set(r "it makes LTO objects, whose symbols the prefix step cannot rename (objcopy renames an object's ELF symbols, not those of the intermediate code the link-time optimiser reads): build the unit without it; a kernel's LTO link takes the prefixed archive as it is")
	elseif(flag STREQUAL "" AND kind STREQUAL "compile")
		set(r "the compiler fails: ${why}")
	elseif(kind STREQUAL "compile")
		set(r "the compiler refuses it: ${why}")
	elseif(flag STREQUAL "" AND kind STREQUAL "prefix")
		set(r "the prefix step fails: ${why}")
	elseif(kind STREQUAL "prefix")
		set(r "the prefix step fails on the unit built with it: ${why}")
	elseif(flag STREQUAL "")
		set(r "it fails the object check by ${row}: ${why}")
	else()
		set(r "the unit built with it fails the object check: ${why}")
	endif()
	set(${var} "${r}" PARENT_SCOPE)
endfunction()

# zenkns_vet_target_flags(<groups>): vet the kernel's flag groups (see
# zenkns_target_flags()): leave out the C-only ones, then stop at the
# first reason the unit cannot be built with them.  The refusal names the
# flag whose addition to those before it brings the failure: the unit's
# own build first, without any (a failure there is the build's own, and
# says so), then one flag more at a time, a compile each, only on the way
# to a refusal.
function(zenkns_vet_target_flags groups)
	zenkns_vet_once(vet "${groups}")
	if(vet_C_ONLY)
		# The compiler names a flag as it spells it: GCC says -std=gnu90
		# of -std=gnu89, so a -std= it names is looked for alone.
		set(left)
		foreach(g IN LISTS groups)
			if(g IN_LIST vet_C_ONLY)
				list(APPEND left "${g}")
			elseif(g MATCHES "^-std=" AND vet_C_ONLY MATCHES "(^|;)-std=")
				zenkns_vet_once(one "${g}")
				if(one_C_ONLY)
					list(APPEND left "${g}")
				endif()
			endif()
		endforeach()
		list(REMOVE_ITEM groups ${left})
		list(JOIN left " " left)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${left}: left out of the unit, which is C++: the compiler says they apply to C only (a C kernel's CFLAGS), and they change nothing of C++ code")
		zenkns_vet_once(vet "${groups}")
	endif()
	if(NOT vet_OK)
		set(culprit "")
		set(kind "${vet_KIND}")
		set(why "${vet_WHY}")
		if(NOT groups STREQUAL "")
			zenkns_vet_once(part "")
			if(NOT part_OK)
				set(kind "${part_KIND}")
				set(why "${part_WHY}")
			else()
				list(LENGTH groups n)
				set(some)
				foreach(g IN LISTS groups)
					list(APPEND some "${g}")
					list(LENGTH some k)
					if(k LESS n)
						zenkns_vet_once(part "${some}")
						if(part_OK)
							continue()
						endif()
						set(kind "${part_KIND}")
						set(why "${part_WHY}")
					endif()
					set(culprit "${g}")
					break()
				endforeach()
			endif()
		endif()
		zenkns_vet_reason(reason "${kind}" "${why}" "${culprit}")
		if(culprit STREQUAL "")
			message(FATAL_ERROR "The unit's own build, without ZENKNS_TARGET_FLAGS, fails when configuring: ${reason}")
		endif()
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${culprit}: ${reason}")
	endif()
	list(JOIN groups " " kept)
	set(ZENKNS_TARGET_FLAGS_STRING "${kept}" PARENT_SCOPE)
	set(ZENKNS_TARGET_MACHINE "${vet_MACHINE}" PARENT_SCOPE)
	set(ZENKNS_TARGET_DEBUG "${vet_DEBUG}" PARENT_SCOPE)
	zenkns_flag_families(fam "${kept}")
	set(ZENKNS_TARGET_INSTRUMENTED "${fam_NAMES}" PARENT_SCOPE)
	# The kernel's hooks among the imports: those the families of these
	# flags call (not a runtime's of ZENKNS_INSTRUMENT).
	set(hooks)
	foreach(i IN LISTS vet_IMPORTS)
		foreach(re IN LISTS fam_HOOK_LIST)
			if(i MATCHES "^(${re})$")
				list(APPEND hooks ${i})
				break()
			endif()
		endforeach()
	endforeach()
	set(ZENKNS_TARGET_HOOKS "${hooks}" PARENT_SCOPE)
	# libgcc's register save and restore (-Os, -Oz), which the unit then
	# calls: known by the calls, whatever flag asked for them.
	set(helpers OFF)
	foreach(i IN LISTS vet_IMPORTS)
		if(i MATCHES "^_(rest|save)gpr")
			set(helpers ON)
		endif()
	endforeach()
	set(ZENKNS_TARGET_HELPERS ${helpers} PARENT_SCOPE)
	if(fam_NAMES)
		list(JOIN fam_NAMES " " names)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${names}: the unit calls the kernel's hooks under their ABI names, and the check allows what these flags emit")
	endif()
	zenkns_rules_file(${ZENKNS_TARGET} ${ZENKNS_RULES}
		FLAGS "${kept}" DEBUG ${vet_DEBUG})
endfunction()
