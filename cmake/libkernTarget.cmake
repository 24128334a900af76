# libkernTarget.cmake - the one name a processor goes by in the unit's rules and in the installed package
# SPDX-License-Identifier: MIT

# libkern_target(<var> <processor>): CMAKE_SYSTEM_PROCESSOR as toolchains
# spell it (powerpc, ppc, AMD64, arm64, ...) to the name the unit's check
# and the package know the target by (ppc32, x86_64, aarch64, ...).
function(libkern_target var processor)
	string(TOLOWER "${processor}" p)
	if(p MATCHES "^(powerpc|ppc|ppc32|powerpc32)$")
		set(t ppc32)
	elseif(p MATCHES "^(powerpc64|ppc64)$")
		set(t ppc64)
	elseif(p MATCHES "^(powerpc64le|ppc64le)$")
		set(t ppc64le)
	elseif(p MATCHES "^(x86_64|amd64|x64)$")
		set(t x86_64)
	elseif(p MATCHES "^(i[3-6]86|x86)$")
		set(t i686)
	elseif(p MATCHES "^(aarch64|arm64)$")
		set(t aarch64)
	elseif(p MATCHES "^arm")
		set(t armhf)
	elseif(p MATCHES "^(mips|mipsel|s390x|riscv64|sparc64)$")
		set(t ${p})
	else()
		set(t "${p}")
	endif()
	set(${var} ${t} PARENT_SCOPE)
endfunction()
