# KernelUnit.cmake - how a kernel unit is compiled, prefixed and archived

# Every global symbol of a kernel archive, defined or referenced, carries this.
set(KERNEL_SYMBOL_PREFIX zenkns_)

# Instrumentation of the sanitizer, fuzz and coverage presets (a list of
# flags): given to the unit and to every program built with it.  And the
# symbols their runtimes define, which keep their names.
set(KERNEL_UNIT_INSTRUMENT "" CACHE STRING
	"Instrumentation flags for the unit and everything built with it")
if(KERNEL_UNIT_INSTRUMENT)
	list(JOIN KERNEL_UNIT_INSTRUMENT " " instrument)
	string(APPEND CMAKE_C_FLAGS " ${instrument}")
	string(APPEND CMAKE_CXX_FLAGS " ${instrument}")
endif()
set(KERNEL_UNIT_KEEP_SYMBOLS "" CACHE STRING
	"Regex of runtime symbols the prefix step leaves alone")
option(KERNEL_UNIT_CHECK "Check the built archive's symbols and sections" ON)

# kernel_unit_options(<target>): all the flags of the kernel build, in one
# place.  Freestanding (no hosted headers, no builtins turned into library
# calls), position-independent, no stack protector, no unwind tables, no
# exceptions or RTTI, no floating-point or vector registers on the target,
# no alignment padding in the code, warnings as errors.  -Os is no option:
# on ppc32 it calls libgcc's out-of-line register save and restore.  Source
# and build paths are mapped to the source root, so __FILE__ and the debug
# records read common/lib/... whatever the checkout's path, and two
# checkouts build the same bytes.
function(kernel_unit_options target)
	set_target_properties(${target} PROPERTIES
		POSITION_INDEPENDENT_CODE ON
		CXX_STANDARD 17
		CXX_STANDARD_REQUIRED ON
		CXX_EXTENSIONS OFF)
	target_include_directories(${target} PRIVATE
		${PROJECT_SOURCE_DIR}/kernel-lib/include)
	target_compile_definitions(${target} PRIVATE LIBKERN_SOURCE)
	target_compile_options(${target} PRIVATE
		-O2 -g
		-ffreestanding -fno-builtin -nostdinc
		-fno-stack-protector
		-fno-asynchronous-unwind-tables -fno-unwind-tables
		-fno-exceptions -fno-rtti -fno-threadsafe-statics
		-Wall -Wextra -Wconversion -Werror
		-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
		${KERNEL_UNIT_INSTRUMENT})
	if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
		# Keep loops from being turned into memset/memcpy calls.  No
		# padding before loops and branch targets: it sits behind
		# unconditional branches, is never executed, and only adds bytes.
		target_compile_options(${target} PRIVATE
			-fno-tree-loop-distribute-patterns
			-falign-loops=1 -falign-jumps=1 -falign-labels=1)
	endif()
	if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(powerpc|ppc)")
		target_compile_options(${target} PRIVATE
			-msoft-float -mno-altivec)
	endif()
endfunction()

# add_kernel_archive(<name> <sources>...): compile the sources with
# kernel_unit_options(), give every global symbol of the objects the
# prefix, and archive them as lib<name>.a.  <name> is an imported target
# for that archive, carrying the kernel headers; <name>_objs holds the raw,
# unprefixed objects, which nothing links.
function(add_kernel_archive name)
	add_library(${name}_objs OBJECT ${ARGN})
	kernel_unit_options(${name}_objs)

	set(archive ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
	add_custom_command(OUTPUT ${archive}
		COMMAND ${CMAKE_COMMAND}
			-DNM=${CMAKE_NM} -DOBJCOPY=${CMAKE_OBJCOPY}
			-DAR=${CMAKE_AR}
			-DPREFIX=${KERNEL_SYMBOL_PREFIX}
			-DKEEP=${KERNEL_UNIT_KEEP_SYMBOLS}
			-DOBJECTS=$<TARGET_OBJECTS:${name}_objs>
			-DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/prefixed
			-DARCHIVE=${archive}
			-P ${PROJECT_SOURCE_DIR}/cmake/kernel-prefix.cmake
		DEPENDS $<TARGET_OBJECTS:${name}_objs>
			${PROJECT_SOURCE_DIR}/cmake/kernel-prefix.cmake
		COMMENT "Prefixing and archiving lib${name}.a"
		VERBATIM)
	add_custom_target(${name}_archive ALL DEPENDS ${archive})

	add_library(${name} STATIC IMPORTED GLOBAL)
	set_target_properties(${name} PROPERTIES
		IMPORTED_LOCATION ${archive}
		INTERFACE_INCLUDE_DIRECTORIES
			${PROJECT_SOURCE_DIR}/kernel-lib/include)
	add_dependencies(${name} ${name}_archive)
endfunction()

# The name check-unit.sh knows this target by.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(powerpc|ppc)$")
	set(KERNEL_UNIT_TARGET ppc32)
else()
	set(KERNEL_UNIT_TARGET ${CMAKE_SYSTEM_PROCESSOR})
endif()

# add_kernel_unit_check(<name> <file>): a test that reads a built archive or
# object back and checks the unit's rules (tools/check-unit.sh).
function(add_kernel_unit_check name file)
	add_test(NAME ${name}
		COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check-unit.sh
			--target ${KERNEL_UNIT_TARGET}
			--nm ${CMAKE_NM} --readelf ${CMAKE_READELF}
			--objdump ${CMAKE_OBJDUMP}
			${file})
endfunction()
