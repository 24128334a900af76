# zenknsUnit.cmake - the functions that compile a kernel unit, prefix its symbols, check it and archive it
# SPDX-License-Identifier: MIT
#
# They use what the top-level CMakeLists.txt sets up before: the target's
# row (t_*), the interface (ZENKNS_PREFIX, ZENKNS_EXPORTS,
# ZENKNS_INTERFACE), the header's directory, the target flags and the
# check's rules (ZENKNS_RULES).

# zenkns_find_binutils(): the binutils the prefix step, the check and the
# count use must be there and, in a cross build, be the target's own (a
# host nm reads no ppc32 object as it should, and would go unnoticed).
function(zenkns_find_binutils)
	foreach(tool NM OBJCOPY AR READELF OBJDUMP)
		string(TOLOWER ${tool} name)
		if(NOT CMAKE_${tool} OR NOT EXISTS "${CMAKE_${tool}}")
			message(FATAL_ERROR "no ${name} (CMAKE_${tool} is '${CMAKE_${tool}}'): install binutils (binutils-${t_triple} for a "
				"cross build), which the unit's build, check and count need")
		endif()
		get_filename_component(base "${CMAKE_${tool}}" NAME)
		if(CMAKE_CROSSCOMPILING AND NOT base MATCHES "^${t_triple}-")
			message(FATAL_ERROR "CMAKE_${tool} is ${CMAKE_${tool}}, not the target's ${t_triple}-${name}: install "
				"binutils-${t_triple}")
		endif()
	endforeach()
endfunction()

# zenkns_unit_compile_options(<var>): the compile options of
# zenkns_unit_options() but for what target properties give (-fPIC, the
# language standard, the header directories, ZENKNS_SOURCE) and the
# kernel's target flags; configuring compiles the routine with them too
# (zenknsVet.cmake).
function(zenkns_unit_compile_options var)
	# -fPIC again (POSITION_INDEPENDENT_CODE gives it first): after
	# anything add_definitions() put on the line, which CMake gives every
	# target of a directory and no project can read back.
	set(opts
		-fPIC -O2 -g
		-ffreestanding -fno-builtin -nostdinc
		-fno-stack-protector
		-fno-asynchronous-unwind-tables -fno-unwind-tables
		-fno-exceptions -fno-rtti -fno-threadsafe-statics
		-Wall -Wextra -Wconversion -Werror
		-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
		-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.
		-fdebug-prefix-map=${CMAKE_CURRENT_BINARY_DIR}=.)
	# The compiler records its working directory as the system has it,
	# links resolved: a build tree reached through a link is mapped by
	# its real path too.
	foreach(dir ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
		file(REAL_PATH ${dir} real)
		if(NOT real STREQUAL dir)
			list(APPEND opts -fdebug-prefix-map=${real}=.)
		endif()
	endforeach()
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		# Keep loops from being turned into memset/memcpy calls.  No
		# padding before loops and branch targets: it sits behind
		# unconditional branches, is never executed, and only adds bytes.
		# And three passes that cost the ppc32 routine an instruction
		# per call each (the count tool shows it):
		#   -fno-gcse           hoists a pointer adjustment onto every
		#                       call;
		#   -fno-tree-sink      moves the terminator's cursor store away
		#                       from the byte already known to be 0;
		#   -fno-schedule-insns the scheduling before register
		#                       allocation lifts the end-of-list compare
		#                       above the equality branch.
		list(APPEND opts
			-fno-tree-loop-distribute-patterns
			-falign-loops=1 -falign-jumps=1 -falign-labels=1
			-fno-gcse -fno-tree-sink -fno-schedule-insns)
	endif()
	# No floating-point or vector registers, as a kernel has them: the
	# row's flags, which keep its ABI.
	list(APPEND opts ${t_unit_flags})
	if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
		list(APPEND opts ${t_unit_flags_clang})
	endif()
	list(APPEND opts ${ZENKNS_INSTRUMENT})
	set(${var} "${opts}" PARENT_SCOPE)
endfunction()

# zenkns_unit_options(<target> [<target flags>]): all the flags of the
# kernel build, the options zenkns_unit_compile_options()'s; the kernel's
# target flags are ZENKNS_TARGET_FLAGS unless given.  Freestanding (no
# hosted headers, no builtins turned into library calls),
# position-independent, no stack protector, no unwind tables, no
# exceptions or RTTI, no floating-point or vector registers on the target,
# no alignment padding in the code, warnings as errors.  -Os is no option:
# on ppc32 it calls libgcc's out-of-line register save and restore.
#
# Paths: the source root is mapped to nothing, so __FILE__ and the debug
# records name common/lib/...; the directories the compiler runs in are
# mapped to ".", so the records resolve from the checkout's root.  Neither
# depends on where the checkout or the build tree is, and two checkouts
# build the same bytes.  GCC takes the last matching map, clang the
# longest: the build directories, which may lie inside the source root,
# come last.
#
# The checkers CMake runs beside a compiler (CMAKE_<LANG>_<checker>), which
# would run with the unit's flags and fail on those they do not know.
set(ZENKNS_CHECKERS CLANG_TIDY CPPCHECK CPPLINT INCLUDE_WHAT_YOU_USE)

# zenkns_own_directory(): nothing of the toolchain's hosted defaults, nor
# of what a superproject set for its own code before adding this tree,
# reaches the targets of the calling directory (the unit's, the kernel's):
# the languages' flags for every build type, link flags, the standard
# include directories and libraries, checkers, visibility, link-time
# optimisation, the directory's options, definitions, include directories,
# link options and libraries.  (add_definitions()'s flags that are no
# definitions cannot be read back, so as to be taken out: the unit gives
# its -fPIC again after them, zenkns_unit_compile_options().)
macro(zenkns_own_directory)
	set(_types DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
	foreach(_type IN LISTS CMAKE_BUILD_TYPE CMAKE_CONFIGURATION_TYPES)
		string(TOUPPER "${_type}" _type)
		list(APPEND _types ${_type})
	endforeach()
	foreach(_lang C CXX ASM)
		set(CMAKE_${_lang}_FLAGS "")
		set(CMAKE_${_lang}_STANDARD_INCLUDE_DIRECTORIES "")
		set(CMAKE_${_lang}_STANDARD_LIBRARIES "")
		unset(CMAKE_${_lang}_VISIBILITY_PRESET)
		foreach(_type IN LISTS _types)
			set(CMAKE_${_lang}_FLAGS_${_type} "")
		endforeach()
		foreach(_checker IN LISTS ZENKNS_CHECKERS)
			set(CMAKE_${_lang}_${_checker} "")
		endforeach()
	endforeach()
	set(CMAKE_EXE_LINKER_FLAGS "")
	foreach(_type IN LISTS _types)
		set(CMAKE_EXE_LINKER_FLAGS_${_type} "")
	endforeach()
	set(CMAKE_INTERPROCEDURAL_OPTIMIZATION OFF)
	foreach(_property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES
			LINK_OPTIONS LINK_LIBRARIES)
		set_property(DIRECTORY PROPERTY ${_property} "")
	endforeach()
endmacro()

# zenkns_outside_settings(): say, when configuring, which of the settings
# zenkns_own_directory() clears a superproject set for its directories
# before adding this tree, or a user for every target, and where each
# goes: CMAKE_CXX_FLAGS reaches the tests and the demo, never the unit;
# the rest the unit leaves out.  Called from the tree's top directory,
# which inherits them.
function(zenkns_outside_settings)
	set(unit_flags "zenkns_unit_options()'s and ZENKNS_TARGET_FLAGS'")
	if(NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "" AND
			NOT "$CACHE{CMAKE_CXX_FLAGS}" STREQUAL "${CMAKE_CXX_FLAGS_INIT}")
		message(STATUS "CMAKE_CXX_FLAGS ('$CACHE{CMAKE_CXX_FLAGS}') reaches the tests and the demo but never "
			"the unit, whose flags are ${unit_flags}")
	endif()
	foreach(what "add_compile_options()|COMPILE_OPTIONS"
			"add_compile_definitions()|COMPILE_DEFINITIONS"
			"include_directories()|INCLUDE_DIRECTORIES")
		string(REPLACE "|" ";" what "${what}")
		list(GET what 1 property)
		list(GET what 0 what)
		get_directory_property(value ${property})
		if(value)
			list(JOIN value " " value)
			message(STATUS "${what} of the project above ('${value}'): left out of the unit, whose flags are "
				"${unit_flags} (a kernel's CPU and ABI flags go in ZENKNS_TARGET_FLAGS)")
		endif()
	endforeach()
	foreach(name CMAKE_INTERPROCEDURAL_OPTIMIZATION CMAKE_CXX_VISIBILITY_PRESET)
		if(${name})
			message(STATUS "${name} (${${name}}): left out of the unit, whose objects the prefix step renames "
				"and the check reads as zenkns_unit_options() makes them")
		endif()
	endforeach()
	list(TRANSFORM ZENKNS_CHECKERS PREPEND CMAKE_CXX_ OUTPUT_VARIABLE checkers)
	foreach(name ${checkers} CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES)
		if(${name})
			list(JOIN ${name} " " v)
			message(STATUS "${name} ('${v}'): left out of the unit, which is built freestanding with its own "
				"flags alone (ZENKNS_TIDY runs clang-tidy on it)")
		endif()
	endforeach()
endfunction()

# The unit takes nothing else: what a target inherits from its directory
# (a superproject's add_compile_options(), add_compile_definitions(),
# include_directories() before add_subdirectory(zenkns)) and from CMake's
# defaults (CMAKE_INTERPROCEDURAL_OPTIMIZATION, whose LTO objects the
# prefix step cannot rename; CMAKE_CXX_VISIBILITY_PRESET; the checkers,
# CMAKE_CXX_CLANG_TIDY and the like) is cleared first.
# Configuring says so where there is any (zenkns_outside_settings()).
function(zenkns_unit_options target)
	set_target_properties(${target} PROPERTIES
		COMPILE_OPTIONS ""
		COMPILE_DEFINITIONS ""
		INCLUDE_DIRECTORIES ""
		INTERPROCEDURAL_OPTIMIZATION OFF
		VISIBILITY_INLINES_HIDDEN OFF)
	set_property(TARGET ${target} PROPERTY CXX_VISIBILITY_PRESET)
	# A superproject's checkers (ZENKNS_TIDY runs clang-tidy).
	foreach(checker IN LISTS ZENKNS_CHECKERS)
		set_property(TARGET ${target} PROPERTY CXX_${checker})
	endforeach()
	foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES CMAKE_BUILD_TYPE)
		string(TOUPPER "${config}" config)
		set_target_properties(${target} PROPERTIES
			INTERPROCEDURAL_OPTIMIZATION_${config} OFF)
	endforeach()
	set_target_properties(${target} PROPERTIES
		POSITION_INDEPENDENT_CODE ON
		CXX_STANDARD 17
		CXX_STANDARD_REQUIRED ON
		CXX_EXTENSIONS OFF)
	target_include_directories(${target} PRIVATE
		${ZENKNS_INCLUDE_DIR} ${PROJECT_SOURCE_DIR}/kernel-lib/src)
	target_compile_definitions(${target} PRIVATE ZENKNS_SOURCE)
	zenkns_unit_compile_options(opts)
	target_compile_options(${target} PRIVATE ${opts})
	set(flags "${ZENKNS_TARGET_FLAGS_STRING}")
	if(ARGC GREATER 1)
		set(flags "${ARGV1}")
	endif()
	if(NOT flags STREQUAL "")
		target_compile_options(${target} PRIVATE "SHELL:${flags}")
	endif()
	if(ZENKNS_TIDY)
		# With the unit's own flags; .clang-tidy makes every finding an
		# error, so it fails the build.
		find_program(ZENKNS_CLANG_TIDY NAMES clang-tidy-14 clang-tidy
			REQUIRED)
		set_target_properties(${target} PROPERTIES
			CXX_CLANG_TIDY ${ZENKNS_CLANG_TIDY})
	endif()
endfunction()

# zenkns_unit_check_command(<var> <file> [TARGET <t>] [NM <nm>]
#                           [RULES <rules>]): the command that reads a
# built archive or object back and checks the unit's rules
# (tools/check-unit.sh): this build's, row <t>'s or the rules file given,
# read with this toolchain's nm or <nm>.  It runs where the compiler ran
# (the build tree's root for Ninja, the directory's for Makefiles), where
# split debug records are found as the compiler named them.
function(zenkns_unit_check_command var file)
	cmake_parse_arguments(PARSE_ARGV 2 arg "" "TARGET;NM;RULES" "")
	set(rules ${ZENKNS_RULES})
	if(arg_TARGET)
		set(rules ${PROJECT_BINARY_DIR}/rules/${arg_TARGET}.sh)
		zenkns_rules_file(${arg_TARGET} ${rules})
	elseif(arg_RULES)
		set(rules ${arg_RULES})
	endif()
	if(NOT arg_NM)
		set(arg_NM ${CMAKE_NM})
	endif()
	set(ran ${CMAKE_BINARY_DIR})
	if(CMAKE_GENERATOR MATCHES "Makefiles")
		set(ran ${CMAKE_CURRENT_BINARY_DIR})
	endif()
	set(${var} ${CMAKE_COMMAND} -E chdir ${ran}
		bash ${PROJECT_SOURCE_DIR}/tools/check-unit.sh
		${rules} ${ZENKNS_INTERFACE}
		${arg_NM} ${CMAKE_READELF} ${CMAKE_OBJDUMP}
		${file} PARENT_SCOPE)
endfunction()

# zenkns_prefix_command(<var> <objects> <workdir> <archive> <flags>
#                        [<check command>]): the command of the prefix
# step (zenknsPrefix.cmake) that makes <archive> from <objects>, built
# with the kernel's target flags <flags>, whose instrumentation's hooks
# keep their names; with a check command, only an archive that passes it
# is put in place (for a custom command: it is passed as one argument).
function(zenkns_prefix_command var objects workdir archive flags)
	set(check)
	if(ARGC GREATER 5 AND NOT "${ARGV5}" STREQUAL "")
		string(REPLACE ";" "$<SEMICOLON>" c "${ARGV5}")
		set(check "-DCHECK=${c}")
	endif()
	list(JOIN t_reserved "," reserved)
	zenkns_instrument_groups(groups "${flags}")
	set(keep ${t_abi_imports} ${groups_HOOK_LIST})
	list(JOIN keep "," keep)
	set(${var} ${CMAKE_COMMAND}
		-DNM=${CMAKE_NM} -DOBJCOPY=${CMAKE_OBJCOPY}
		-DAR=${CMAKE_AR}
		-DPREFIX=${ZENKNS_PREFIX}
		-DKEEP=${ZENKNS_KEEP_SYMBOLS}
		-DRESERVED=${reserved}
		-DABI_IMPORTS=${keep}
		-DOBJECTS=${objects}
		-DWORKDIR=${workdir}
		-DARCHIVE=${archive} ${check}
		-P ${PROJECT_SOURCE_DIR}/cmake/zenknsPrefix.cmake PARENT_SCOPE)
endfunction()

# zenkns_add_archive(<name> [FLAGS <target flags> [DEBUG <kind>]]
#                    [SOURCES <files>]): the interface's exports, each from
# common/lib/libc/string/<export>.cpp (or the tests' variant of the unit,
# SOURCES, which may include those files), compiled with
# zenkns_unit_options(), give every global symbol of the
# objects the prefix, check the result (with ZENKNS_CHECK) and only then
# put it in place as lib<name>.a, so that the build never leaves an
# archive behind that breaks the rules.  <name> is an imported target for
# that archive, carrying the kernel header, also known as zenkns::<name>;
# <name>_objs holds the raw, unprefixed objects, which nothing links.
# Flags other than the build's are vetted as the build's are, and give
# the check's rules of their own: where the debug records are is DEBUG,
# or what the vetting finds.
function(zenkns_add_archive name)
	cmake_parse_arguments(PARSE_ARGV 1 arg "" "FLAGS;DEBUG" "SOURCES")
	if(NOT DEFINED arg_FLAGS)
		set(arg_FLAGS "${ZENKNS_TARGET_FLAGS_STRING}")
	endif()
	set(sources ${arg_SOURCES})
	if(NOT sources)
		foreach(export IN LISTS ZENKNS_EXPORTS)
			list(APPEND sources
				${PROJECT_SOURCE_DIR}/common/lib/libc/string/${export}.cpp)
		endforeach()
	endif()
	add_library(${name}_objs OBJECT ${sources})
	zenkns_unit_options(${name}_objs "${arg_FLAGS}")
	if(arg_SOURCES)
		target_include_directories(${name}_objs PRIVATE
			${PROJECT_SOURCE_DIR}/common/lib/libc/string)
	endif()

	set(archive ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
	set(rules ${ZENKNS_RULES})
	if(NOT arg_FLAGS STREQUAL ZENKNS_TARGET_FLAGS_STRING)
		if(NOT arg_DEBUG)
			zenkns_split_flags(flags "${arg_FLAGS}")
			zenkns_vet_once(vet "${flags}")
			if(NOT vet_OK)
				zenkns_vet_reason(why "${vet_KIND}" "${vet_WHY}" "${arg_FLAGS}")
				message(FATAL_ERROR "lib${name}.a, built with '${arg_FLAGS}': ${why}")
			endif()
			set(arg_DEBUG ${vet_DEBUG})
		endif()
		set(rules ${CMAKE_CURRENT_BINARY_DIR}/rules/${name}.sh)
		zenkns_rules_file(${ZENKNS_TARGET} ${rules} FLAGS "${arg_FLAGS}"
			DEBUG ${arg_DEBUG})
	endif()
	set(check)
	if(ZENKNS_CHECK)
		zenkns_unit_check_command(check "" RULES ${rules})
	endif()
	zenkns_prefix_command(prefix "$<TARGET_OBJECTS:${name}_objs>"
		${CMAKE_CURRENT_BINARY_DIR}/prefixed/${name} ${archive}
		"${arg_FLAGS}" "${check}")
	add_custom_command(OUTPUT ${archive}
		COMMAND ${prefix}
		DEPENDS ${name}_objs $<TARGET_OBJECTS:${name}_objs>
			${PROJECT_SOURCE_DIR}/cmake/zenknsPrefix.cmake
			${PROJECT_SOURCE_DIR}/tools/check-unit.sh ${ZENKNS_INTERFACE}
			${rules}
		COMMENT "Prefixing, checking and archiving lib${name}.a"
		VERBATIM)
	add_custom_target(${name}_archive ALL DEPENDS ${archive})

	add_library(${name} STATIC IMPORTED GLOBAL)
	set_target_properties(${name} PROPERTIES
		IMPORTED_LOCATION ${archive}
		INTERFACE_INCLUDE_DIRECTORIES ${ZENKNS_INCLUDE_DIR})
	add_dependencies(${name} ${name}_archive)
	add_library(zenkns::${name} ALIAS ${name})
endfunction()

# zenkns_add_unit_check(<name> <file> [TARGET <t>] [NM <nm>]): a test that
# runs the check on a built archive or object.
function(zenkns_add_unit_check name file)
	zenkns_unit_check_command(cmd ${file} ${ARGN})
	add_test(NAME ${name} COMMAND ${cmd})
endfunction()
