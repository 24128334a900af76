# zenknsTarget.cmake - the targets' rows: the name a processor goes by, and all the build knows of it
# SPDX-License-Identifier: MIT
#
# Each target is one file, targets/<name>.cmake, that sets the t_*
# variables below where its value differs from the default given here.
# tools/deps.sh reads t_triple and t_qemu too: keep each of those on one
# line, as set(t_triple VALUE).
#
#   t_triple       the GNU triple of Debian's g++-<triple> and binutils
#   t_processor    CMAKE_SYSTEM_PROCESSOR of the toolchain file
#   t_spellings    a regex of the CMAKE_SYSTEM_PROCESSOR spellings
#                  toolchains use for the target (default: t_processor)
#   t_qemu         the qemu-user program that runs its programs; empty
#                  for the host.  deps.sh installs g++-<triple>, its
#                  binutils and qemu-user-static for a row that has one.
#   t_qemu_cpus_without_fpu  a regex of qemu -cpu names the hosted test
#                  programs cannot start on
#   t_unit_flags   the unit's flags: no floating-point or vector
#                  registers, in the target's own ABI
#   t_unit_flags_clang  what clang needs besides, for the unit and the
#                  programs both (the clang toolchain file adds them)
# The object check's rules (tools/check-unit.sh), each but
# t_fp_copy_core_regs a field of its rules file (zenkns_rules_file()
# below):
#   t_class, t_data, t_machine  the ELF identity, as readelf names it
#                  (t_data: big or little)
#   t_relocs       a regex over "TYPE SYMBOL" of the relocations code may
#                  carry: those that need no fix-up of the text
#   t_reserved     linker-defined names code may reference, unprefixed
#   t_helpers      helpers the compiler adds (PC thunks): prefixed like
#                  every global, allowed only hidden
#   t_abi_imports  a regex of the compiler helpers the unit may call,
#                  supplied under these names by libgcc or the kernel
#                  (the hooks of instrumentation flags are allowed with
#                  their flags: zenknsFlags.cmake)
#   t_mcount       the profiling call of -pg, as GCC names it for the
#                  target and the C library defines it (default _mcount;
#                  ppc32's kernel defines it too, kernel/mcount.S)
#   t_fp_insns     a regex over "MNEMONIC OPERANDS", as objdump shows them,
#                  of the instructions that use floating-point or vector
#                  registers
#   t_fp_attribute a regex over readelf -A of an object built for hard
#                  float; empty where the target marks none
#   t_fp_copy_core_regs  "yes" where GCC copies a double through core
#                  registers (armhf's ldrd and strd; m68k): code that
#                  only copies one then uses no floating-point instruction,
#                  and the check's float-copy fixture has none to show
#   t_tables       writable address tables allowed, and what they may
#                  point at: NAME|BYTES-PER-RELOCATION|TYPE=SYMBOL-REGEX,...
#                  (blank-separated): the table NAME, while it holds
#                  BYTES-PER-RELOCATION bytes for each of its relocations
#                  (a word; ppc64's .opd entry of 24 bytes carries two)
#                  and each is of a TYPE, against a symbol its
#                  SYMBOL-REGEX takes
#   t_pic_visible  "no" where code built without -fPIC carries the same
#                  relocation types as with it
#   t_word         an address word as BYTES|RELOCATION-TYPE: by it the
#                  check judges the writable sections that instrumentation
#                  flags emit, which a row without it refuses

set(ZENKNS_TARGET_ROWS ${CMAKE_CURRENT_LIST_DIR}/targets)

# zenkns_target_row(<name>): the defaults, then row <name>'s t_*
# variables, in the caller's scope.
macro(zenkns_target_row name)
	if(NOT EXISTS "${ZENKNS_TARGET_ROWS}/${name}.cmake")
		zenkns_known_targets(_known)
		list(JOIN _known " " _known)
		message(FATAL_ERROR "no target row ${name}: the known ones are ${_known}")
	endif()
	foreach(_v triple processor spellings qemu qemu_cpus_without_fpu
			unit_flags unit_flags_clang class data machine relocs
			reserved helpers abi_imports fp_insns fp_attribute fp_copy_core_regs
			tables word)
		set(t_${_v} "")
	endforeach()
	set(t_pic_visible yes)
	set(t_mcount _mcount)
	include("${ZENKNS_TARGET_ROWS}/${name}.cmake")
	if(t_spellings STREQUAL "")
		set(t_spellings "${t_processor}")
	endif()
endmacro()

# zenkns_known_targets(<var>): the names of every row, as a list.  The
# glob's own characters in the path ("[1]" in a checkout's name) are
# escaped as classes of one.
function(zenkns_known_targets var)
	string(REGEX REPLACE "([][*?])" "[\\1]" dir "${ZENKNS_TARGET_ROWS}")
	file(GLOB rows LIST_DIRECTORIES false RELATIVE "${ZENKNS_TARGET_ROWS}"
		"${dir}/*.cmake")
	list(TRANSFORM rows REPLACE "\\.cmake$" "")
	list(SORT rows)
	set(${var} ${rows} PARENT_SCOPE)
endfunction()

# zenkns_target(<var> <processor>): the row whose spellings take
# CMAKE_SYSTEM_PROCESSOR as a toolchain spells it (powerpc, ppc440, e500mc,
# AMD64, arm64, ...); empty when none does.
function(zenkns_target var processor)
	string(TOLOWER "${processor}" p)
	zenkns_known_targets(names)
	foreach(name IN LISTS names)
		zenkns_target_row(${name})
		if(NOT p STREQUAL "" AND p MATCHES "^(${t_spellings})$")
			set(${var} ${name} PARENT_SCOPE)
			return()
		endif()
	endforeach()
	set(${var} "" PARENT_SCOPE)
endfunction()

# zenkns_rules_file(<name> <file> [FLAGS <target flags>] [DEBUG <kind>]):
# the check's rules of row <name>, as shell assignments for
# tools/check-unit.sh (build/<preset>/rules/), each field once: target,
# the row's name; the row's variables of the check's rules above, without
# their t_; and what the kernel's target flags let the unit have
# (zenknsFlags.cmake's instrumentation groups), empty without them:
#   hooks          a regex of the kernel's hooks the flags make the unit
#                  call, which keep their names
#   hook_flags     those flags, one a group
#   records        the writable sections of records they emit, allowed
#                  while every relocation in them is an address (the
#                  word's type) of read-only data or of these sections,
#                  and no variable lies in them
#   flag_tables    which of tables they emit (tables holds them too, as
#                  code addresses, or the records' addresses)
#   debug          where the debug records are: records (in the objects,
#                  the default), split (in the .dwo files the objects
#                  name, found from the directory the check runs in) or
#                  none (DEBUG)
function(zenkns_rules_file name file)
	cmake_parse_arguments(PARSE_ARGV 2 arg "" "FLAGS;DEBUG" "")
	zenkns_target_row(${name})
	set(t_hooks "")
	set(t_hook_flags "")
	set(t_records "")
	set(t_flag_tables "")
	set(t_debug records)
	if(arg_DEBUG)
		set(t_debug ${arg_DEBUG})
	endif()
	if(NOT "${arg_FLAGS}" STREQUAL "")
		zenkns_instrument_groups(groups "${arg_FLAGS}")
		set(t_hooks "${groups_HOOKS}")
		list(JOIN groups_NAMES " " t_hook_flags)
		foreach(sec IN LISTS groups_SECTIONS)
			if(t_word STREQUAL "")
				message(FATAL_ERROR "ZENKNS_TARGET_FLAGS: ${t_hook_flags}: the check judges the writable sections these flags emit "
					"by the row's address word (t_word), which cmake/targets/${name}.cmake does not give")
			endif()
			string(REGEX MATCH "^([^=]+)=(.*)$" _ "${sec}")
			if(CMAKE_MATCH_2 STREQUAL "table")
				string(APPEND t_tables " ${CMAKE_MATCH_1}|${t_word}=^\\.text")
				string(APPEND t_flag_tables " ${CMAKE_MATCH_1}")
			else()
				string(APPEND t_records " ${CMAKE_MATCH_1}")
			endif()
		endforeach()
		string(STRIP "${t_tables}" t_tables)
		string(STRIP "${t_records}" t_records)
		string(STRIP "${t_flag_tables}" t_flag_tables)
	endif()
	set(text "# The object check's rules for ${name}, from its row.\ntarget='${name}'\n")
	foreach(v class data machine relocs reserved helpers abi_imports fp_insns fp_attribute tables pic_visible word
			hooks hook_flags records flag_tables debug)
		string(APPEND text "${v}='${t_${v}}'\n")
	endforeach()
	file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()

# zenkns_other_target(<var> <name>): the first row whose ELF class, byte
# order and machine all differ from <name>'s.
function(zenkns_other_target var name)
	zenkns_target_row(${name})
	set(c "${t_class}")
	set(d "${t_data}")
	set(m "${t_machine}")
	zenkns_known_targets(names)
	foreach(other IN LISTS names)
		zenkns_target_row(${other})
		if(NOT t_class STREQUAL c AND NOT t_data STREQUAL d
				AND NOT t_machine STREQUAL m)
			set(${var} ${other} PARENT_SCOPE)
			return()
		endif()
	endforeach()
	message(FATAL_ERROR "no target row differs from ${name} in class, byte order and machine")
endfunction()

# zenkns_select_target(): ZENKNS_TARGET, and its row's t_* variables in
# the caller's scope.  A cross build's toolchain file names the row; a
# build without one (the host, a kernel's own toolchain file) takes the
# row whose spellings take CMAKE_SYSTEM_PROCESSOR.
macro(zenkns_select_target)
	zenkns_target(_wanted "${CMAKE_SYSTEM_PROCESSOR}")
	if(NOT ZENKNS_TARGET)
		set(ZENKNS_TARGET "${_wanted}")
	endif()
	if(NOT ZENKNS_TARGET)
		zenkns_known_targets(_known)
		list(JOIN _known " " _known)
		message(FATAL_ERROR "no target row takes CMAKE_SYSTEM_PROCESSOR '${CMAKE_SYSTEM_PROCESSOR}'; the rows in "
			"cmake/targets/ are ${_known}")
	endif()
	if(NOT _wanted STREQUAL ZENKNS_TARGET)
		message(FATAL_ERROR "ZENKNS_TARGET is ${ZENKNS_TARGET}, but CMAKE_SYSTEM_PROCESSOR '${CMAKE_SYSTEM_PROCESSOR}' is "
			"not one of its spellings: configure a cross build with a toolchain file for it (cmake/cross-linux-gnu.cmake, or a "
			"preset)")
	endif()
	zenkns_target_row(${ZENKNS_TARGET})
endmacro()
