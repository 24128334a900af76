# zenknsNames.cmake - every target and cache entry the tree defines carries the unit's name, so that it sits beside any kernel tree's own
# SPDX-License-Identifier: MIT
#
# A superproject that adds this tree shares one namespace of targets and
# one cache with it: a generic name (kern, kernel, LIBKERN_...) would take
# the superproject's own, or fail its configure.  The names of what the
# tree installs, and of what its header defines, are tested
# (tests/names/installed.cmake).

# zenkns_check_names_at_end(): at the end of the calling directory (the
# tree's top), check the names of what configuring it made: every target
# defined in it and its subdirectories inside the tree is named zenkns or
# zenkns_*, and so is every imported target they make global; every cache entry made since this call is named ZENKNS_* or
# zenkns_*, but for CMake's own (CMAKE_*, a module's _* and
# FIND_PACKAGE_MESSAGE_DETAILS_*, a package's <name>_DIR) and those of
# another project the tree adds (zenkns_foreign_begin()).  What was in the
# cache before (a user's -D, a superproject's) is not the tree's.
# Configuring stops, naming each name that breaks a rule.
macro(zenkns_check_names_at_end)
	get_cmake_property(_zenkns_cache CACHE_VARIABLES)
	set_property(GLOBAL PROPERTY ZENKNS_CACHE_BEFORE "${_zenkns_cache}")
	unset(_zenkns_cache)
	cmake_language(DEFER CALL zenkns_check_names)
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
		# An imported target is seen beyond its directory only when it is
		# global: a package's (Threads::Threads) is not.
		get_directory_property(imported DIRECTORY ${dir} IMPORTED_TARGETS)
		foreach(t IN LISTS imported)
			if(TARGET ${t})
				get_target_property(global ${t} IMPORTED_GLOBAL)
				if(global)
					list(APPEND targets ${t})
				endif()
			endif()
		endforeach()
		foreach(t IN LISTS targets)
			if(NOT t MATCHES "^zenkns(_.*)?$")
				file(RELATIVE_PATH where ${CMAKE_CURRENT_SOURCE_DIR} ${source}/CMakeLists.txt)
				list(APPEND bad "the target ${t} (${where})")
			endif()
		endforeach()
		get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
		list(APPEND dirs ${subdirs})
	endwhile()

	get_property(before GLOBAL PROPERTY ZENKNS_CACHE_BEFORE)
	get_property(foreign GLOBAL PROPERTY ZENKNS_FOREIGN_CACHE)
	get_cmake_property(entries CACHE_VARIABLES)
	foreach(e IN LISTS entries)
		get_property(help CACHE ${e} PROPERTY HELPSTRING)
		if(e IN_LIST before OR e IN_LIST foreign
				OR e MATCHES "^(ZENKNS_|zenkns_|CMAKE_|_|FIND_PACKAGE_MESSAGE_DETAILS_)"
				OR help MATCHES "^The directory containing a CMake configuration file for ")
			continue()
		endif()
		list(APPEND bad "the cache entry ${e}")
	endforeach()
	if(bad)
		list(JOIN bad "; " bad)
		message(FATAL_ERROR "Names without the unit's, which a superproject's own would meet in one namespace: ${bad}.  Every target this tree defines is named zenkns_*, every cache entry ZENKNS_*.")
	endif()
endfunction()
