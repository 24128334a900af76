# zenknsBoards.cmake - reads kernel/boards.txt, the board registry, for the kernel's build and its boot tests
# SPDX-License-Identifier: MIT

# zenkns_read_boards(): the registry's facts (kernel/boards.txt, whose top
# says what each is), in the caller's scope:
#   all_boards, families      every board and every family, in order
#   boards_<family>           its boards, in order
#   family_<board>, tree_at_<board>, failure_<board>, smp_<board>,
#   qemu_tree_<board>, compatible_<board> (a list of its strings),
#   initrd_at_<board>
#   models_<family>, core_<model>
#   unknown_<family>          its unknown models, MODEL|PVR|QEMU each
#   runs_<machine>            the cores (or unknown models) that run its code
#   board_sources             the kernel's board-<family>.c and board-<name>.c
# A line that is none of the registry's, and a board or a processor model
# listed again, stop configuring, named; a change to the file configures
# again.  Fields are apart by blanks and tabs, as for the file's other
# readers (awk's, Python's), and nothing else: any other byte is a field's.
function(zenkns_read_boards)
	set(file ${PROJECT_SOURCE_DIR}/kernel/boards.txt)
	set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
	# Its lines whole, whatever their letters; the characters CMake's lists
	# take for their own (a ";", a "\\", a "[" or "]", which hold a list's
	# items together) read as "?", which no field holds.
	file(READ ${file} text)
	string(REGEX REPLACE "[][;\\]" "?" text "${text}")
	string(REPLACE "\n" ";" lines "${text}")
	set(names all_boards families board_sources)
	string(CONCAT board_line "^board ([a-z0-9-]+) ([a-z0-9]+) (0x[0-9a-f]+|image[+]) (panic|output) ([1-9][0-9]*) "
		"(made|[a-z0-9-]+[.]dtb|[a-z0-9-]+[.]dts) ([A-Za-z0-9,._+-]+(/[A-Za-z0-9,._+-]+)*) (0x[0-9a-f]+|image[+])$")
	set(n 0)
	foreach(line IN LISTS lines)
		math(EXPR n "${n} + 1")
		string(REGEX REPLACE "[ \t]+" " " line "${line}")
		string(REGEX REPLACE "^ " "" line "${line}")
		string(REGEX REPLACE " $" "" line "${line}")
		if(line MATCHES "^(#|$)")
			continue()
		endif()
		# A board, or a processor model, listed once.
		set(first)
		if(line MATCHES "^board ([^ ]+) ")
			set(first first_board_${CMAKE_MATCH_1})
			set(what "board ${CMAKE_MATCH_1}")
		elseif(line MATCHES "^(cpu|unknown) [^ ]+ ([^ ]+) ")
			set(first first_model_${CMAKE_MATCH_2})
			set(what "processor model ${CMAKE_MATCH_2}")
		endif()
		if(first AND DEFINED ${first})
			message(FATAL_ERROR "kernel/boards.txt, line ${n}: the ${what} again (first at line ${${first}})")
		elseif(first)
			set(${first} ${n})
		endif()
		if(line MATCHES "${board_line}")
			set(b ${CMAKE_MATCH_1})
			set(f ${CMAKE_MATCH_2})
			list(APPEND all_boards ${b})
			if(NOT f IN_LIST families)
				list(APPEND families ${f})
				list(APPEND board_sources board-${f}.c)
			endif()
			list(APPEND boards_${f} ${b})
			list(APPEND board_sources board-${b}.c)
			set(family_${b} ${f})
			set(tree_at_${b} ${CMAKE_MATCH_3})
			set(failure_${b} ${CMAKE_MATCH_4})
			set(smp_${b} ${CMAKE_MATCH_5})
			set(qemu_tree_${b} ${CMAKE_MATCH_6})
			string(REPLACE "/" ";" compatible_${b} "${CMAKE_MATCH_7}")
			set(initrd_at_${b} ${CMAKE_MATCH_9})
			list(APPEND names boards_${f} family_${b} tree_at_${b}
				failure_${b} smp_${b} qemu_tree_${b} compatible_${b} initrd_at_${b})
		elseif(line MATCHES "^cpu ([a-z0-9]+) ([a-z0-9_-]+) (.+)$")
			list(APPEND models_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
			set(core_${CMAKE_MATCH_2} "${CMAKE_MATCH_3}")
			list(APPEND names models_${CMAKE_MATCH_1} core_${CMAKE_MATCH_2})
		elseif(line MATCHES "^unknown ([a-z0-9]+) ([a-z0-9_-]+) (0x[0-9a-f]+) ([a-z0-9-]+)$")
			list(APPEND unknown_${CMAKE_MATCH_1}
				"${CMAKE_MATCH_2}|${CMAKE_MATCH_3}|${CMAKE_MATCH_4}")
			list(APPEND names unknown_${CMAKE_MATCH_1})
		elseif(line MATCHES "^runs ([a-z0-9]+) (.+)$")
			list(APPEND runs_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
			list(APPEND names runs_${CMAKE_MATCH_1})
		else()
			message(FATAL_ERROR "kernel/boards.txt, line ${n}: not a line of the registry as the file's top describes them: "
				"${line}")
		endif()
	endforeach()
	list(REMOVE_DUPLICATES names)
	foreach(v IN LISTS names)
		set(${v} "${${v}}" PARENT_SCOPE)
	endforeach()
endfunction()

# zenkns_boards_header(<file>): the board table's rows for kernel/board.h
# and board.c, after zenkns_read_boards(): BOARD_FACTS_<id>, the members
# of board <id>'s struct board that the registry gives (its name, the
# first string of its compatible, its family, where QEMU puts an initrd:
# 0 for "image+"), and BOARDS(X), X(<id>) for
# every board in the registry's order; <id> is the name with "_" for "-".
function(zenkns_boards_header file)
	set(rows)
	set(ids)
	foreach(b IN LISTS all_boards)
		string(REPLACE "-" "_" id ${b})
		list(GET compatible_${b} 0 compatible)
		string(TOUPPER ${family_${b}} family)
		set(initrd_at ${initrd_at_${b}}u)
		if(initrd_at STREQUAL "image+u")
			set(initrd_at 0)
		endif()
		string(APPEND rows "#define BOARD_FACTS_${id} .name = \"${b}\", .compatible = \"${compatible}\", "
			".family = FAMILY_${family}, .initrd_at = ${initrd_at}\n")
		string(APPEND ids " X(${id})")
	endforeach()
	file(CONFIGURE OUTPUT ${file} CONTENT [[
/* boards.h - made by the build from kernel/boards.txt: the board table's rows */
#ifndef BOARDS_H
#define BOARDS_H
@rows@#define BOARDS(X)@ids@
#endif
]] @ONLY)
endfunction()

# zenkns_boards_booted(): after zenkns_read_boards(), what the boot tests
# boot with the unit's code, for GCC's .machine of the unit's flags
# (ZENKNS_TARGET_MACHINE, asked of the compiler when configuring, so that
# the last -mcpu wins; "ppc", generic code, where the flags are none), in
# the caller's scope: boards, those of the families with a model whose
# core runs the code; models_<family> and models_<board>, those models;
# unknown_<family>, the unknown models that run it.  Said on a status
# line, or why none boots.
function(zenkns_boards_booted)
	set(machine "${ZENKNS_TARGET_MACHINE}")
	if(machine STREQUAL "" AND ZENKNS_TARGET_FLAGS_STRING STREQUAL "")
		set(machine ppc)
	endif()
	set(boards)
	set(on)
	set(known)
	foreach(family IN LISTS families)
		set(cores)
		set(ran)
		set(run)
		foreach(model IN LISTS models_${family})
			set(core "${core_${model}}")
			list(APPEND cores "${core}")
			if(machine STREQUAL "ppc" OR core IN_LIST runs_${machine})
				list(APPEND run ${model})
				list(APPEND ran "${core}")
			endif()
		endforeach()
		set(unknown)
		foreach(row IN LISTS unknown_${family})
			string(REGEX REPLACE "[|].*" "" model "${row}")
			if(machine STREQUAL "ppc" OR model IN_LIST runs_${machine})
				list(APPEND unknown "${row}")
			endif()
		endforeach()
		set(unknown_${family} "${unknown}" PARENT_SCOPE)
		set(models_${family} "${run}" PARENT_SCOPE)
		foreach(board IN LISTS boards_${family})
			set(models_${board} "${run}" PARENT_SCOPE)
		endforeach()
		list(REMOVE_DUPLICATES cores)
		list(REMOVE_DUPLICATES ran)
		list(JOIN cores ", " cores)
		list(JOIN ran ", " ran)
		list(JOIN boards_${family} " " b)
		list(APPEND known "${b}: ${cores}")
		list(LENGTH run n)
		set(models models)
		if(n EQUAL 1)
			set(models model)
		endif()
		if(run)
			list(APPEND boards ${boards_${family}})
			list(APPEND on "${b}: ${ran} (${n} ${models})")
		endif()
	endforeach()
	set(boards ${boards} PARENT_SCOPE)
	if(NOT boards)
		list(JOIN known "; " known)
		message(STATUS "No bare-metal boots: the compiler compiles the unit for ${machine} (its .machine with "
			"ZENKNS_TARGET_FLAGS '${ZENKNS_TARGET_FLAGS_STRING}'), which none of the cores this kernel knows runs (${known})")
	else()
		list(JOIN on "; " on)
		message(STATUS "Bare-metal boots, code for ${machine}: ${on}")
	endif()
endfunction()
