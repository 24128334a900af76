# relocs.cmake - the kernel's link fails, leaving no image, on a dynamic relocation in it that start.S does not apply
# SPDX-License-Identifier: MIT
#
# cmake -DREADELF=... -DIMAGE=... -P relocs.cmake, after the link: start.S
# applies R_PPC_RELATIVE (a -pie image), and nothing else; a -mrelocatable
# image has none at all.

execute_process(COMMAND ${READELF} -r -W ${IMAGE}
	RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
	file(REMOVE ${IMAGE})
	message(FATAL_ERROR "${IMAGE}: ${READELF} cannot read its relocations: ${err}")
endif()
string(REGEX MATCHALL "R_PPC_[A-Z0-9_]+" types "${out}")
list(REMOVE_ITEM types R_PPC_RELATIVE)
if(types)
	list(REMOVE_DUPLICATES types)
	list(JOIN types ", " types)
	get_filename_component(name ${IMAGE} NAME)
	file(REMOVE ${IMAGE})
	message(FATAL_ERROR "${name}: dynamic relocations start.S does not apply: ${types}")
endif()
