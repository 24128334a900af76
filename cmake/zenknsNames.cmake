# zenknsNames.cmake - every target and cache entry the tree defines carries the unit's name, beside a kernel tree's own
# SPDX-License-Identifier: MIT
#
# A superproject that adds this tree shares one namespace of targets and
# one cache with it: a generic name (kern, kernel, LIBKERN_...) would take
# the superproject's own, or fail its configure.  The names of what the
# tree installs, and of what its header defines, are tested
# (tests/names/installed.cmake).
#
# What CMake 3.25 cannot list is not checked: ALIAS targets (the tree makes
# one, zenkns::<archive>, in zenkns_add_archive()) and what a deferred call
# makes after the check.

# zenkns_check_names_at_end(): called right after project(), checks at the
# end of the calling directory (the tree's top) the names of what
# configuring the tree made:
# - every target defined in it and its subdirectories inside the tree,
#   imported ones included, is named zenkns or zenkns_*; an imported target
#   named NS::name is a package's (find_package(Threads)), and keeps it;
# - every cache entry the tree made is named ZENKNS_* or zenkns_*, but for
#   CMake's own (CMAKE_*; a module's internal _* and
#   FIND_PACKAGE_MESSAGE_DETAILS_*; find_package()'s <package>_DIR) and
#   those of another project the tree adds (zenkns_foreign_begin()).
# The tree made an entry when it was not in the cache before project()
# ended (a user's -D, a toolchain file's, a superproject's are not the
# tree's), or when an earlier configure of the tree made it: the cache
# keeps their names (ZENKNS_CACHE_MADE), so that a refused name stays
# refused on the next configure.  Configuring stops, naming each name that
# breaks a rule.
macro(zenkns_check_names_at_end)
	get_cmake_property(_zenkns_cache CACHE_VARIABLES)
	set_property(GLOBAL PROPERTY ZENKNS_CACHE_BEFORE "${_zenkns_cache}")
	unset(_zenkns_cache)
	cmake_language(DEFER CALL zenkns_check_names)
endmacro()

# zenkns_own_output_directories(): the tree's programs and libraries go to
# its own build directories, whatever output directories a superproject set
# for its own (CMAKE_RUNTIME_OUTPUT_DIRECTORY and the like): its
# kernel.elf, tokenize and strsep_test keep their file names beside a
# kernel tree's own.
macro(zenkns_own_output_directories)
	foreach(_kind RUNTIME LIBRARY ARCHIVE PDB COMPILE_PDB)
		set(CMAKE_${_kind}_OUTPUT_DIRECTORY "")
		foreach(_type DEBUG RELEASE RELWITHDEBINFO MINSIZEREL
				${CMAKE_BUILD_TYPE} ${CMAKE_CONFIGURATION_TYPES})
			string(TOUPPER "${_type}" _type)
			set(CMAKE_${_kind}_OUTPUT_DIRECTORY_${_type} "")
		endforeach()
	endforeach()
endmacro()

# zenkns_foreign_begin() ... zenkns_foreign_end(): the cache entries made
# in between are another project's, which keep their names.
function(zenkns_foreign_begin)
	get_cmake_property(entries CACHE_VARIABLES)
	set_property(GLOBAL PROPERTY ZENKNS_FOREIGN_BEFORE "${entries}")
endfunction()
function(zenkns_foreign_end)
	get_property(before GLOBAL PROPERTY ZENKNS_FOREIGN_BEFORE)
	get_cmake_property(entries CACHE_VARIABLES)
	foreach(e IN LISTS entries)
		if(NOT e IN_LIST before)
			set_property(GLOBAL APPEND PROPERTY ZENKNS_FOREIGN_CACHE ${e})
		endif()
	endforeach()
endfunction()

# zenkns_cmake_entry(<var> <entry>): whether the cache entry is CMake's own.
function(zenkns_cmake_entry var e)
	get_property(type CACHE ${e} PROPERTY TYPE)
	get_property(help CACHE ${e} PROPERTY HELPSTRING)
	string(REGEX REPLACE "_DIR$" "" package "${e}")
	set(own OFF)
	if(e MATCHES "^CMAKE_"
			OR (type STREQUAL "INTERNAL"
				AND e MATCHES "^(_|FIND_PACKAGE_MESSAGE_DETAILS_)")
			OR (e MATCHES "_DIR$" AND help STREQUAL
				"The directory containing a CMake configuration file for ${package}."))
		set(own ON)
	endif()
	set(${var} ${own} PARENT_SCOPE)
endfunction()

function(zenkns_check_names)
	set(bad)
	set(dirs ${CMAKE_CURRENT_SOURCE_DIR})
	while(dirs)
		list(POP_FRONT dirs dir)
		get_directory_property(source DIRECTORY ${dir} SOURCE_DIR)
		cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR "${source}" NORMALIZE inside)
		if(NOT inside)
			continue()
		endif()
		get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
		get_directory_property(imported DIRECTORY ${dir} IMPORTED_TARGETS)
		list(FILTER imported EXCLUDE REGEX "::")
		foreach(t IN LISTS targets imported)
			if(NOT t MATCHES "^zenkns(_.*)?$")
				file(RELATIVE_PATH where ${CMAKE_CURRENT_SOURCE_DIR}
					${source}/CMakeLists.txt)
				list(APPEND bad "the target ${t} (${where})")
			endif()
		endforeach()
		get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
		list(APPEND dirs ${subdirs})
	endwhile()

	get_property(before GLOBAL PROPERTY ZENKNS_CACHE_BEFORE)
	get_property(foreign GLOBAL PROPERTY ZENKNS_FOREIGN_CACHE)
	set(made $CACHE{ZENKNS_CACHE_MADE})
	get_cmake_property(entries CACHE_VARIABLES)
	foreach(e IN LISTS entries)
		if(e IN_LIST foreign OR (e IN_LIST before AND NOT e IN_LIST made))
			continue()
		endif()
		list(APPEND made ${e})
		zenkns_cmake_entry(own ${e})
		if(NOT own AND NOT e MATCHES "^(ZENKNS_|zenkns_)")
			list(APPEND bad "the cache entry ${e}")
		endif()
	endforeach()
	list(REMOVE_DUPLICATES made)
	set(ZENKNS_CACHE_MADE "${made}" CACHE INTERNAL
		"The cache entries this tree made, whose names it checks")
	if(bad)
		list(JOIN bad "; " bad)
		message(FATAL_ERROR "Names without the unit's, which a superproject's own would meet in one namespace: ${bad}.  "
			"Every target this tree defines is named zenkns_*, every cache entry ZENKNS_*.")
	endif()
endfunction()
