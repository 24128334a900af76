# zenknsVet.cmake - the kernel's target flags vetted when configuring (the routine built, prefixed, checked); why not
# SPDX-License-Identifier: MIT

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
			file(WRITE ${dir}/zenkns-flags.pc "target_flags=${value}\nName: zenkns-flags\n"
				"Description: ZENKNS_TARGET_FLAGS, read back\nVersion: 1\n")
			execute_process(COMMAND ${CMAKE_COMMAND} -E env
				--unset=PKG_CONFIG_SYSROOT_DIR --unset=PKG_CONFIG_LIBDIR
				PKG_CONFIG_PATH=${dir}
				${ZENKNS_PKG_CONFIG} --variable=target_flags zenkns-flags
				OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE
				RESULT_VARIABLE rc ERROR_QUIET)
			if(NOT rc EQUAL 0 OR NOT "${got}" STREQUAL "${flags}")
				message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${flags}: zenkns.pc cannot hold them so that "
					"pkg-config reads them back as the unit is built with them (it reads '${got}': "
					"it expands \${...} and ends a value at a \"#\"): spell them without")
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

# zenkns_vet_failed(<kind>): zenkns_vet_once()'s exit where a step fails:
# the step, and its reason, the variable why.
macro(zenkns_vet_failed kind)
	set(${out}_KIND ${kind} PARENT_SCOPE)
	set(${out}_WHY "${why}" PARENT_SCOPE)
	return()
endmacro()

# zenkns_vet_said(<var> <log> <regex>): the first line of a tool's <log>
# that <regex> matches, or its first line.
function(zenkns_vet_said var log regex)
	string(REGEX MATCH "[^\n]*${regex}[^\n]*" said "${log}")
	if(said STREQUAL "")
		string(REGEX MATCH "[^\n]+" said "${log}")
	endif()
	set(${var} "${said}" PARENT_SCOPE)
endfunction()

# zenkns_vet_c_only(<var> <log>): the flags the compiler's <log> says
# apply to C only.  GCC: "command-line option '-std=gnu11' is valid for
# C/ObjC but not for C++", "'-Werror=' argument
# '-Werror=implicit-function-declaration' is not valid for C++"; clang:
# "invalid argument '-std=gnu11' not allowed with 'C++'".
function(zenkns_vet_c_only var log)
	string(CONCAT said "option '[^']+' is valid for C/ObjC but not for C\\+\\+|"
		"argument '[^']+' is not valid for C\\+\\+|invalid argument '[^']+' not allowed with 'C\\+\\+'")
	string(REGEX MATCHALL "${said}" said "${log}")
	set(c_only)
	foreach(s IN LISTS said)
		string(REGEX REPLACE "^[^']*'([^']+)'.*" "\\1" f "${s}")
		list(APPEND c_only "${f}")
	endforeach()
	if(c_only)
		list(REMOVE_DUPLICATES c_only)
	endif()
	set(${var} "${c_only}" PARENT_SCOPE)
endfunction()

# zenkns_vet_machine(<var> <flags string> <dir> <source>): the processor
# GCC compiles for with the flags, as it tells the assembler (.machine);
# empty for clang.
function(zenkns_vet_machine var flags dir source)
	set(machine "")
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		zenkns_vet_command(cmd "${flags}" ${dir}/strsep.s ${source})
		execute_process(COMMAND ${cmd} WORKING_DIRECTORY ${dir}
			RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
		if(rc EQUAL 0)
			file(STRINGS ${dir}/strsep.s machine REGEX "^[ \t]*\\.machine")
		endif()
		if(machine)
			list(GET machine 0 machine)
			string(REGEX REPLACE "^[ \t]*\\.machine[ \t]+\"?([^\" \t]+)\"?.*" "\\1"
				machine "${machine}")
		endif()
	endif()
	set(${var} "${machine}" PARENT_SCOPE)
endfunction()

# zenkns_vet_foreign(<var> <flags string> <object> <imports>): the names
# of <imports> the object may not call or reference unprefixed: not the
# interface's imports, the row's reserved names and ABI helpers, the
# hooks of the flags' groups, a runtime's (ZENKNS_KEEP_SYMBOLS).  The
# prefix step would rename them, and the check refuse them under a name
# nobody defines: the refusal names them as the compiler calls them.
# None where the object's ELF identity is not the row's, which comes
# first: code for another class or byte order (-m64, clang's
# --target=powerpc64-...) calls that ABI's names too (.TOC.), and the
# check's first failure says which it is.
function(zenkns_vet_foreign var flags obj imports)
	set(${var} "" PARENT_SCOPE)
	execute_process(COMMAND ${CMAKE_READELF} -h ${obj} OUTPUT_VARIABLE header ERROR_QUIET)
	set(read)
	foreach(field Class Data Machine)
		string(REGEX MATCH "\n *${field}: *([^\n]*)" got "${header}")
		list(APPEND read "${CMAKE_MATCH_1}")
	endforeach()
	if(NOT read MATCHES "^${t_class};[^;]*${t_data} endian;(.*)$")
		return()
	elseif(NOT CMAKE_MATCH_1 STREQUAL t_machine)
		return()
	endif()
	zenkns_instrument_groups(groups "${flags}")
	set(foreign)
	foreach(i IN LISTS imports)
		if(i IN_LIST ZENKNS_IMPORTS OR i IN_LIST t_reserved)
			continue()
		elseif(NOT ZENKNS_KEEP_SYMBOLS STREQUAL ""
				AND i MATCHES "${ZENKNS_KEEP_SYMBOLS}")
			continue()
		endif()
		set(known OFF)
		foreach(re IN LISTS t_abi_imports groups_HOOK_LIST)
			if(NOT re STREQUAL "" AND i MATCHES "^(${re})$")
				set(known ON)
				break()
			endif()
		endforeach()
		if(NOT known)
			list(APPEND foreign "${i}")
		endif()
	endforeach()
	set(${var} "${foreign}" PARENT_SCOPE)
endfunction()

# zenkns_vet_once(<prefix> <flags>): compile the routine with the list of
# flags, prefix it and check it.  <prefix>_OK, and when not, what failed
# first, <prefix>_KIND, and its reason, <prefix>_WHY: c_only (the flags
# the compiler says apply to C only, also <prefix>_C_ONLY), compile (the
# compiler's first error line), lto, imports (the names the unit would
# call that neither the interface, the row nor the flags' groups allow),
# prefix (the prefix step's failure) or check (the check's first
# failure).  <prefix>_MACHINE (zenkns_vet_machine()), <prefix>_DEBUG
# (records, split or none) and <prefix>_IMPORTS (every name the unit
# calls) as far as it got.
function(zenkns_vet_once out flags)
	set(dir ${PROJECT_BINARY_DIR}/vet)
	file(REMOVE_RECURSE ${dir})
	file(MAKE_DIRECTORY ${dir})
	list(JOIN flags " " flags)
	set(source ${PROJECT_SOURCE_DIR}/common/lib/libc/string/strsep.cpp)
	set(obj ${dir}/strsep.cpp.o)
	set(${out}_OK OFF PARENT_SCOPE)
	set(${out}_MACHINE "" PARENT_SCOPE)
	zenkns_vet_command(cmd "${flags}" ${obj} ${source})
	execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${cmd}
		WORKING_DIRECTORY ${dir}
		RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
	zenkns_vet_c_only(c_only "${log}")
	set(${out}_C_ONLY "${c_only}" PARENT_SCOPE)
	if(c_only)
		set(why "${c_only}")
		zenkns_vet_failed(c_only)
	elseif(NOT rc EQUAL 0)
		zenkns_vet_said(why "${log}" "error")
		string(REPLACE "${PROJECT_SOURCE_DIR}/" "" why "${why}")
		zenkns_vet_failed(compile)
	endif()
	zenkns_vet_machine(machine "${flags}" ${dir} ${source})
	set(${out}_MACHINE "${machine}" PARENT_SCOPE)

	# LTO objects carry the compiler's intermediate code, whose names
	# objcopy cannot rename (GCC's .gnu.lto_ sections, clang's bitcode).
	execute_process(COMMAND ${CMAKE_READELF} -S -W ${obj}
		RESULT_VARIABLE rc OUTPUT_VARIABLE sections ERROR_QUIET)
	if(NOT rc EQUAL 0 OR sections MATCHES "\\.gnu\\.lto_|\\.llvm\\.lto|\\.llvmbc")
		set(why "")
		zenkns_vet_failed(lto)
	endif()
	# The debug records: in the object, in a .dwo beside it, or none.
	set(debug none)
	if(sections MATCHES "\\.debug_info" AND EXISTS ${dir}/strsep.cpp.dwo)
		set(debug split)
	elseif(sections MATCHES "\\.debug_info")
		set(debug records)
	endif()
	set(${out}_DEBUG ${debug} PARENT_SCOPE)

	execute_process(COMMAND ${CMAKE_NM} -u --format=posix ${obj}
		OUTPUT_VARIABLE imports ERROR_QUIET)
	string(REGEX REPLACE " [^\n]*" "" imports "${imports}")
	string(STRIP "${imports}" imports)
	string(REPLACE "\n" ";" imports "${imports}")
	set(${out}_IMPORTS "${imports}" PARENT_SCOPE)
	# Whatever ZENKNS_CHECK says (it turns the check of the archive off):
	# a name nothing defines would fail only the link of every program.
	zenkns_vet_foreign(why "${flags}" ${obj} "${imports}")
	if(why)
		zenkns_vet_failed(imports)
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
		zenkns_vet_failed(prefix)
	endif()
	if(ZENKNS_CHECK)
		zenkns_unit_check_command(check ${dir}/libzenkns.a RULES ${rules})
		execute_process(COMMAND ${check} RESULT_VARIABLE rc
			OUTPUT_VARIABLE log ERROR_VARIABLE log)
		if(NOT rc EQUAL 0)
			zenkns_vet_said(why "${log}" "FAIL  ")
			string(REGEX REPLACE "^FAIL  " "" why "${why}")
			zenkns_vet_failed(check)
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
		string(CONCAT r "the unit built with it reaches its data through the GOT the kernel's link builds "
			"(_GLOBAL_OFFSET_TABLE_, as small-model PIC does), outside the unit, where neither the object "
			"check nor the kernel sees what its words point at: this build supports only the tables the "
			"unit carries itself (on ppc32, -fPIC's .got2)")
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
			string(CONCAT r "the unit built with it would call the kernel's ${names} (under ${abi}), "
				"which this build does not support")
		endif()
	elseif(kind STREQUAL "c_only")
		list(JOIN why " " names)
		string(CONCAT r "the compiler says ${names} apply to C only, which the C++ unit leaves out only where they are "
			"flags of ZENKNS_TARGET_FLAGS themselves")
	elseif(kind STREQUAL "lto")
		string(CONCAT r "it makes LTO objects, whose symbols the prefix step cannot rename (objcopy renames an "
			"object's ELF symbols, not those of the intermediate code the link-time optimiser reads): "
			"build the unit without it; a kernel's LTO link takes the prefixed archive as it is")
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

# zenkns_vet_left_out(<var> <flags> <said>): those of <flags> that the
# compiler said (<said>, zenkns_vet_once()'s _C_ONLY) apply to C only.  It
# names a flag as it spells it: GCC says -std=gnu90 of -std=gnu89, so a
# -std= it names is looked for alone.
function(zenkns_vet_left_out var flags said)
	set(left)
	foreach(f IN LISTS flags)
		if(f IN_LIST said)
			list(APPEND left "${f}")
		elseif(f MATCHES "^-std=" AND said MATCHES "(^|;)-std=")
			zenkns_vet_once(one "${f}")
			if(one_C_ONLY)
				list(APPEND left "${f}")
			endif()
		endif()
	endforeach()
	set(${var} "${left}" PARENT_SCOPE)
endfunction()

# zenkns_vet_target_flags(<flags>): vet the kernel's list of flags (see
# zenkns_target_flags()): leave out the C-only ones, then stop at the
# first reason the unit cannot be built with them.  The refusal names the
# flag whose addition to those before it brings the failure: the unit's
# own build first, without any (a failure there is the build's own, and
# says so), then one flag more at a time, a compile each, only on the way
# to a refusal.  A flag the driver refuses stops the compile before the
# compiler proper says which apply to C only: those it says on the way
# are left out there, as they would be with the others.
function(zenkns_vet_target_flags flags)
	zenkns_vet_once(vet "${flags}")
	if(vet_C_ONLY)
		zenkns_vet_left_out(left "${flags}" "${vet_C_ONLY}")
		list(REMOVE_ITEM flags ${left})
		list(JOIN left " " left)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${left}: left out of the unit, which is C++: the compiler says they "
			"apply to C only (a C kernel's CFLAGS), and they change nothing of C++ code")
		zenkns_vet_once(vet "${flags}")
	endif()
	if(NOT vet_OK)
		set(culprit "")
		set(kind "${vet_KIND}")
		set(why "${vet_WHY}")
		if(NOT flags STREQUAL "")
			zenkns_vet_once(part "")
			if(NOT part_OK)
				set(kind "${part_KIND}")
				set(why "${part_WHY}")
			else()
				list(LENGTH flags n)
				set(k 0)
				set(some)
				foreach(f IN LISTS flags)
					list(APPEND some "${f}")
					math(EXPR k "${k} + 1")
					if(k LESS n)
						zenkns_vet_once(part "${some}")
						if(part_KIND STREQUAL "c_only")
							zenkns_vet_left_out(left "${some}" "${part_C_ONLY}")
							if(left)
								list(REMOVE_ITEM some ${left})
								zenkns_vet_once(part "${some}")
							endif()
						endif()
						if(part_OK)
							continue()
						endif()
						set(kind "${part_KIND}")
						set(why "${part_WHY}")
					endif()
					set(culprit "${f}")
					break()
				endforeach()
			endif()
		endif()
		zenkns_vet_reason(reason "${kind}" "${why}" "${culprit}")
		if(culprit STREQUAL "")
			message(FATAL_ERROR "The unit's own build, without ZENKNS_TARGET_FLAGS, fails when configuring: "
				"${reason}")
		endif()
		message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${culprit}: ${reason}")
	endif()
	list(JOIN flags " " kept)
	set(ZENKNS_TARGET_FLAGS_STRING "${kept}" PARENT_SCOPE)
	set(ZENKNS_TARGET_MACHINE "${vet_MACHINE}" PARENT_SCOPE)
	set(ZENKNS_TARGET_DEBUG "${vet_DEBUG}" PARENT_SCOPE)
	zenkns_instrument_groups(groups "${kept}")
	set(ZENKNS_TARGET_INSTRUMENTED "${groups_NAMES}" PARENT_SCOPE)
	# The kernel's hooks among the imports: those the groups of these
	# flags call (not a runtime's of ZENKNS_INSTRUMENT).
	set(hooks)
	foreach(i IN LISTS vet_IMPORTS)
		foreach(re IN LISTS groups_HOOK_LIST)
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
	list(JOIN groups_NAMES " " names)
	list(LENGTH hooks n)
	list(JOIN hooks ", " called)
	if(n GREATER 1)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${names}: the unit calls the kernel's ${called} under their ABI names, "
			"and the check allows what these flags emit")
	elseif(n EQUAL 1)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${names}: the unit calls the kernel's ${called} under that ABI name, "
			"and the check allows what these flags emit")
	elseif(groups_NAMES)
		message(STATUS "ZENKNS_TARGET_FLAGS: ${names}: the unit calls none of the kernel's hooks, the compiler "
			"adding no call to it; the check allows what these flags emit")
	endif()
	zenkns_rules_file(${ZENKNS_TARGET} ${ZENKNS_RULES}
		FLAGS "${kept}" DEBUG ${vet_DEBUG})
endfunction()
