# again.cmake - a scratch tree configured with its tests on, off, on again: each time as a fresh one would be
# SPDX-License-Identifier: MIT
#
# cmake -DSOURCE=TREE -DBUILD=DIR -DTOOLCHAIN=FILE [-DGNU=ON] -P again.cmake
#
# With the tests on, a program of the tests and the demo is built; what
# turns the tests and the demo off must then leave no test listed and
# neither program: with GCC (GNU), flags that do (KASAN's inline checks),
# else the options; configured as at first, the tests are listed as at
# first.  Then, with GCC, what other flags no longer make is built, and
# must be gone once configured with them.

cmake_minimum_required(VERSION 3.25)

function(fail what)
	message("FAIL  ${what}")
	message(FATAL_ERROR "configured again, not as a fresh tree")
endfunction()

# configure(<what> <option>...): configure the scratch tree so.
function(configure what)
	execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
		-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DZENKNS_TARGET=ppc32 ${ARGN}
		RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
	if(NOT rc EQUAL 0)
		message("${out}")
		fail("configuring ${what}")
	endif()
endfunction()
set(on -DZENKNS_TARGET_FLAGS= -DZENKNS_TESTS=ON -DZENKNS_DEMO=ON)
if(GNU)
	set(off "-DZENKNS_TARGET_FLAGS=-fsanitize=kernel-address --param asan-instrumentation-with-call-threshold=10000")
else()
	set(off -DZENKNS_TESTS=OFF -DZENKNS_DEMO=OFF)
endif()

# listed(<var>): how many tests ctest lists.
function(listed var)
	execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BUILD} -N
		OUTPUT_VARIABLE out ERROR_VARIABLE out)
	if(NOT out MATCHES "Total Tests: ([0-9]+)")
		message("${out}")
		fail("ctest -N lists no count")
	endif()
	set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

set(programs ${BUILD}/tests/zenkns_strsep_caller ${BUILD}/demo/tokenize)
file(REMOVE_RECURSE ${BUILD})
configure("with the tests on" ${on})
listed(first)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD}
	--target zenkns_strsep_caller zenkns_tokenize
	RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
foreach(p IN LISTS programs)
	if(NOT rc EQUAL 0 OR NOT EXISTS ${p})
		message("${out}")
		fail("the tests on: ${p} not built")
	endif()
endforeach()
if(first EQUAL 0)
	fail("the tests on: none listed")
endif()
message("ok    tests on: ${first} tests, the programs built")

configure("with the tests off (${off})" ${off})
listed(off)
if(NOT off EQUAL 0)
	fail("tests off: ctest lists ${off} tests, of the configure before")
endif()
foreach(p IN LISTS programs)
	if(EXISTS ${p})
		fail("tests off: ${p} is left of the configure before")
	endif()
endforeach()
message("ok    tests off: none listed, no program left")

configure("with the tests on again" ${on})
listed(again)
if(NOT again EQUAL first)
	fail("tests on again: ${again} tests, not ${first} as at first")
endif()
message("ok    tests on again: ${again} tests, as at first")

# What flags no longer make, built before (with GCC): a library nothing
# links then, the hooks of an image style no longer linked, a hosted
# program of the kernel's tests.  Each built with the tests on, then
# gone once configured with those flags.  (FLAGS|TARGET|FILE, a row each.)
if(NOT GNU)
	return()
endif()
set(rows "-Os|zenkns_hosted_hooks|libzenkns_hosted_hooks.a"
	"-fsanitize=undefined|zenkns_kernel_hooks_relocatable|kernel/libkernel-hooks-relocatable.a"
	"-mrelocatable|zenkns_kernel_hooks_pie|kernel/libkernel-hooks-pie.a"
	"-mrelocatable|zenkns_fdt_walk_test|kernel/tests/zenkns_fdt_walk_test")
foreach(row IN LISTS rows)
	string(REPLACE "|" ";" row "${row}")
	list(GET row 0 flags)
	list(GET row 1 target)
	list(GET row 2 file)
	execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
		RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
	if(NOT rc EQUAL 0 OR NOT EXISTS ${BUILD}/${file})
		message("${out}")
		fail("the tests on: ${file} not built")
	endif()
	configure("with ${flags}" -DZENKNS_TARGET_FLAGS=${flags})
	if(EXISTS ${BUILD}/${file})
		fail("${flags}: ${file}, which they no longer make, is left of the configure before")
	endif()
	message("ok    ${flags}: ${file} not left")
	configure("with the tests on again" ${on})
endforeach()
message("ok    nothing of what the flags no longer make is left")
