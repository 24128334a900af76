# libkernTarget.cmake - the targets' rows: the name a processor goes by, and all the build knows of it
# SPDX-License-Identifier: MIT
#
# Each target is one file, targets/<name>.cmake, that sets t_* variables:
# its GNU triple, CMAKE_SYSTEM_PROCESSOR and the spellings toolchains use
# for it, the qemu-user program and Debian packages for it, the unit's
# flags (no floating-point or vector registers), and the object check's
# rules: ELF identity, the relocation types code may carry, linker-reserved
# names, compiler helpers (defined ones, allowed hidden; and the ABI's,
# which the kernel or libgcc supply), address tables, whether code built
# without -fPIC can be told apart.

set(LIBKERN_TARGET_ROWS ${CMAKE_CURRENT_LIST_DIR}/targets)

# libkern_target_row(<name>): the row's t_* variables, in the caller's
# scope.
macro(libkern_target_row name)
	if(NOT EXISTS ${LIBKERN_TARGET_ROWS}/${name}.cmake)
		libkern_known_targets(_known)
		message(FATAL_ERROR "no target row ${name}: the known ones are ${_known}")
	endif()
	include(${LIBKERN_TARGET_ROWS}/${name}.cmake)
endmacro()

# libkern_known_targets(<var>): the names of every row.
function(libkern_known_targets var)
	file(GLOB rows ${LIBKERN_TARGET_ROWS}/*.cmake)
	set(names)
	foreach(row IN LISTS rows)
		get_filename_component(name ${row} NAME_WE)
		list(APPEND names ${name})
	endforeach()
	list(JOIN names " " names)
	set(${var} "${names}" PARENT_SCOPE)
endfunction()

# libkern_target(<var> <processor>): the row whose spellings take
# CMAKE_SYSTEM_PROCESSOR as a toolchain spells it (powerpc, ppc440, e500mc,
# AMD64, arm64, ...); empty when none does.
function(libkern_target var processor)
	string(TOLOWER "${processor}" p)
	file(GLOB rows ${LIBKERN_TARGET_ROWS}/*.cmake)
	foreach(row IN LISTS rows)
		include(${row})
		if(NOT p STREQUAL "" AND p MATCHES "^(${t_spellings})$")
			get_filename_component(name ${row} NAME_WE)
			set(${var} ${name} PARENT_SCOPE)
			return()
		endif()
	endforeach()
	set(${var} "" PARENT_SCOPE)
endfunction()

# libkern_rules_file(<name> <file>): the check's rules of row <name>, as
# shell assignments for tools/check-unit.sh.
function(libkern_rules_file name file)
	libkern_target_row(${name})
	set(text "# The object check's rules for ${name}, from its row.\ntarget='${name}'\n")
	foreach(v class data machine relocs reserved helpers abi_imports fp_insns fp_attribute tables pic_visible)
		string(APPEND text "${v}='${t_${v}}'\n")
	endforeach()
	file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# libkern_other_target(<var> <name>): the first row whose ELF class, byte
# order and machine all differ from <name>'s.
function(libkern_other_target var name)
	libkern_target_row(${name})
	set(c "${t_class}")
	set(d "${t_data}")
	set(m "${t_machine}")
	file(GLOB rows ${LIBKERN_TARGET_ROWS}/*.cmake)
	foreach(row IN LISTS rows)
		include(${row})
		if(NOT t_class STREQUAL c AND NOT t_data STREQUAL d
				AND NOT t_machine STREQUAL m)
			get_filename_component(other ${row} NAME_WE)
			set(${var} ${other} PARENT_SCOPE)
			return()
		endif()
	endforeach()
	message(FATAL_ERROR "no target row differs from ${name} in class, byte order and machine")
endfunction()
