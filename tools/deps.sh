# deps.sh - install the Debian packages a command needs when they are missing (sourced)
# shellcheck shell=bash
# SPDX-License-Identifier: MIT
#
# Each need is PACKAGE:TOOL, where TOOL is a command or an absolute path
# that the package provides.  On Debian, missing packages are installed with
# apt-get (through sudo when not root).  With ZENKNS_NO_INSTALL=1, or where
# there is no dpkg, nothing is installed: the tools are looked for instead,
# and the missing ones named.

# Run rather than sourced, it has nothing to do: it says how it is used,
# and refuses anything else.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
	# shellcheck source=tools/lib.sh
	. "$(dirname "$0")/lib.sh"
	args "usage: . tools/deps.sh    (sourced by build.sh and test.sh, for need_packages and the package lists; not run)" 1 0 "$@"
fi

# need_packages NEED...: make sure every need is met, or stop naming them.
need_packages() {
	local need pkg tool missing=() absent=() sudo=
	if [ "${ZENKNS_NO_INSTALL-}" = 1 ] || ! command -v dpkg-query >/dev/null 2>&1; then
		for need in "$@"; do
			tool=${need#*:}
			case $tool in
			/*) [ -e "$tool" ] ;;
			*) command -v "$tool" >/dev/null 2>&1 ;;
			esac || absent+=("$tool (Debian: ${need%%:*})")
		done
		[ ${#absent[@]} -eq 0 ] && return 0
		echo "error: missing tools:" >&2
		printf '       %s\n' "${absent[@]}" >&2
		exit 1
	fi

	for need in "$@"; do
		pkg=${need%%:*}
		case " ${missing[*]} " in *" $pkg "*) continue ;; esac
		dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null |
			grep -q 'install ok installed' || missing+=("$pkg")
	done
	[ ${#missing[@]} -eq 0 ] && return 0

	if ! command -v apt-get >/dev/null 2>&1; then
		echo "error: missing Debian packages, and no apt-get to install them: ${missing[*]}" >&2
		echo "       install them, or set ZENKNS_NO_INSTALL=1 to use tools found on PATH" >&2
		exit 1
	fi
	if [ "$(id -u)" -ne 0 ]; then
		if command -v sudo >/dev/null 2>&1; then
			sudo=sudo
		else
			echo "error: missing Debian packages: ${missing[*]}" >&2
			echo "       as root: apt-get install ${missing[*]}" >&2
			exit 1
		fi
	fi
	echo "== installing ${missing[*]}"
	# Wait for another apt or dpkg run to let go of the lock, up to 5 minutes.
	local apt=(env DEBIAN_FRONTEND=noninteractive apt-get -qq
		-o DPkg::Lock::Timeout=300)
	if ! $sudo "${apt[@]}" update ||
		! $sudo "${apt[@]}" install -y --no-install-recommends "${missing[@]}"; then
		echo "error: could not install: ${missing[*]}" >&2
		exit 1
	fi
}

# row_packages ROW...: the Debian packages of the target rows named
# (cmake/targets/ROW.cmake), or of every row with none named: for a row
# with a qemu-user program, Debian's cross g++ and binutils for its triple,
# and qemu-user-static.
row_packages() {
	local rows=() r triple qemu t
	if [ $# -eq 0 ]; then
		rows=(cmake/targets/*.cmake)
	else
		for r in "$@"; do rows+=("cmake/targets/$r.cmake"); done
	fi
	for r in "${rows[@]}"; do
		triple=$(sed -n 's/^set(t_triple \([^ )]*\))$/\1/p' "$r")
		qemu=$(sed -n 's/^set(t_qemu \([^ )]*\))$/\1/p' "$r")
		[ -n "$qemu" ] || continue
		echo "g++-$triple:$triple-g++ qemu-user-static:$qemu"
		for t in nm objcopy ar readelf objdump; do
			echo "binutils-$triple:$triple-$t"
		done
	done | tr ' ' '\n' | sort -u | paste -sd ' ' -
}

# shellcheck disable=SC2034 # used by the scripts that source this one
# To build and check the ppc32 unit and run it under emulation, in user
# mode and in the bare-metal kernel.
BUILD_PACKAGES="cmake:cmake ninja-build:ninja make:make gcc:gcc g++:g++ util-linux:flock
	binutils:nm binutils:objcopy binutils:ar binutils:readelf binutils:objdump
	googletest:/usr/src/googletest qemu-system-ppc:qemu-system-ppc
	$(row_packages ppc32)"

# shellcheck disable=SC2034
# And the ports that prove the routine portable: each a cross compiler.
PORT_PACKAGES=$(row_packages)

# shellcheck disable=SC2034
# And to run every test: the sanitizer, fuzzer and coverage builds (clang),
# the host benchmark's library, the style and manual-page checks, the
# pkg-config consumer and the Kbuild-style link by ld.lld; the tools'
# tests of a checkout (git), the check that names the programs the tests
# call (shfmt reads the scripts); the kernel's test trees (python3; fdtput for the
# cpu nodes') and the tree walk's fuzzing: libfdt as its oracle, dtc for its seeds, and the 32-bit
# x86 loader and C++ library its 32-bit build runs with (clang links it
# with the i686 port's cross libraries); the proof of the routine's
# contract (tests/proof/): Frama-C, why3 and its prover CVC4, the OCaml
# compiler with which Frama-C builds the ppc32 machine model, and the
# target's GCC, which preprocesses the source for that model.  (Not
# libc6-dev-i386: its /usr/lib32/crt1.o makes clang's powerpc-linux-gnu
# driver link ppc32 programs with it.)
TEST_PACKAGES="clang:clang libclang-rt-14-dev:/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux
	llvm:llvm-profdata libbenchmark-dev:/usr/include/benchmark/benchmark.h
	clang-format:clang-format clang-tidy:clang-tidy mandoc:mandoc
	pkg-config:pkg-config shellcheck:shellcheck python3:python3
	lld:ld.lld git:git shfmt:shfmt
	libfdt-dev:/usr/include/libfdt.h device-tree-compiler:dtc device-tree-compiler:fdtput
	libc6-i386:/lib/ld-linux.so.2 lib32stdc++6:/usr/lib32/libstdc++.so.6
	frama-c-base:frama-c why3:why3 cvc4:cvc4
	ocaml-findlib:ocamlfind ocaml:ocamlopt gcc-powerpc-linux-gnu:powerpc-linux-gnu-gcc"
