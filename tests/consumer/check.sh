#!/usr/bin/env bash
# check.sh - install a build tree, then build and run consumers of it: a CMake package user, a pkg-config Makefile, a superproject, and one for the wrong processor
# SPDX-License-Identifier: MIT
#
# check.sh BUILD-DIR TOOLCHAIN OTHER-TOOLCHAIN CC [EMULATOR [ARG...]]
#
# With ZENKNS_WANT_FLAGS set, the installed package must record those
# target flags; ZENKNS_HOOKS names an archive of the kernel's sanitizer
# hooks, which the consumers link where the unit calls them.
# TOOLCHAIN is the toolchain file BUILD-DIR was configured with, OTHER-
# TOOLCHAIN one for another processor ("-" for none, i.e. the host); CC is
# the C compiler of BUILD-DIR, and EMULATOR with its arguments what runs
# its programs (none on the host).

set -euo pipefail
usage="usage: check.sh BUILD-DIR TOOLCHAIN OTHER-TOOLCHAIN CC [EMULATOR [ARG...]]"
case ${1-} in
-h | --help) echo "$usage"; exit 0 ;;
esac
[ $# -ge 4 ] || { echo "$usage" >&2; exit 2; }
build=$1 toolchain=$2 other=$3 cc=$4
shift 4
misuse() { echo "check.sh: $*" >&2; exit 2; }
[ -d "$build" ] || misuse "no such directory: $build"
[ -f "$build/CMakeCache.txt" ] || misuse "not a configured build tree (no CMakeCache.txt): $build"
for t in "$toolchain" "$other"; do
	[ "$t" = - ] || [ -f "$t" ] || misuse "no such toolchain file: $t"
done
emulator=("$@")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

toolchain_arg() { [ "$1" = - ] || printf '%s\n' "-DCMAKE_TOOLCHAIN_FILE=$1"; }
run() { "${emulator[@]}" "$@"; }
fail() { echo "FAIL  $*"; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
echo "== installed tree"
(cd "$prefix" && find . \( -type f -o -type l \) | sort)
for f in lib/libzenkns.a include/zenkns/zenkns.h lib/cmake/zenkns/zenknsConfig.cmake \
	lib/cmake/zenkns/zenknsConfigVersion.cmake \
	lib/cmake/zenkns/zenknsTarget.cmake lib/pkgconfig/zenkns.pc \
	share/man/man9/strsep.9 share/man/man9/zenkns_strsep.9 \
	share/man/man9/zenkns_kern_assert.9; do
	[ -e "$prefix/$f" ] || fail "missing $f"
done
for name in zenkns_strsep zenkns_kern_assert; do
	[ "$(readlink "$prefix/share/man/man9/$name.9")" = strsep.9 ] ||
		fail "share/man/man9/$name.9 is no link to strsep.9"
done

# The header names the symbols a kernel links, as grep and ctags find
# them, and defines nothing outside its own namespaces.
header=$prefix/include/zenkns/zenkns.h
while read -r name; do
	grep -q "zenkns_$name(" "$header" || fail "zenkns.h does not spell out zenkns_$name"
done < <(awk '$1 == "export" || $1 == "import" { print $2 }' "$source_dir/kernel-lib/interface.txt")
macros=$(sed -n 's/^# *define \([A-Za-z_][A-Za-z0-9_]*\).*/\1/p' "$header" | grep -Ev '^(ZENKNS_|zenkns_)' || true)
[ -z "$macros" ] || fail "zenkns.h defines outside ZENKNS_ and zenkns_: $macros"
echo "ok    zenkns.h spells out the prefixed names and defines only ZENKNS_ names"

# A cross build searches packages only below its root path, so the package
# is named by its directory.
echo "== CMake package"
mapfile -t tc < <(toolchain_arg "$toolchain")
hooks=${ZENKNS_HOOKS-}
cmake -S "$here" -B "$tmp/consumer" -G Ninja "${tc[@]}" \
	-Dzenkns_DIR="$prefix/lib/cmake/zenkns" -DHOOKS="$hooks" >"$tmp/consumer.log"
cmake --build "$tmp/consumer" >/dev/null
run "$tmp/consumer/consumer"

# The package has no components: a required one fails find_package(), as
# CMake's convention has it, naming it; an optional one does not.
echo "== components"
if cmake -S "$here" -B "$tmp/component" -G Ninja "${tc[@]}" -Dzenkns_DIR="$prefix/lib/cmake/zenkns" \
	-DCOMPONENTS=nosuch >"$tmp/component.log" 2>&1; then
	fail "find_package(zenkns COMPONENTS nosuch) succeeded"
fi
tr -s ' \n' ' ' <"$tmp/component.log" | grep -q 'has no component nosuch' ||
	{ cat "$tmp/component.log"; fail "COMPONENTS nosuch refused without the package's own message"; }
cmake -S "$here" -B "$tmp/optional" -G Ninja "${tc[@]}" -Dzenkns_DIR="$prefix/lib/cmake/zenkns" \
	-DHOOKS="$hooks" -DOPTIONAL=nosuch >"$tmp/optional.log" 2>&1 ||
	{ cat "$tmp/optional.log"; fail "find_package(zenkns OPTIONAL_COMPONENTS nosuch) failed"; }
echo "ok    COMPONENTS nosuch refused ($(tr -s ' \n' ' ' <"$tmp/component.log" | grep -o 'has no component [^:]*')), OPTIONAL_COMPONENTS nosuch found"

echo "== the target flags, as the package records them"
want=${ZENKNS_WANT_FLAGS-}
got_cmake=$(sed -n "s/^-- zenkns_TARGET_FLAGS: '\(.*\)'$/\1/p" "$tmp/consumer.log")
got_pc=$(PKG_CONFIG_PATH=$prefix/lib/pkgconfig pkg-config --variable=target_flags zenkns)
[ "$got_cmake" = "$want" ] || fail "zenkns_TARGET_FLAGS is '$got_cmake', want '$want'"
[ "$got_pc" = "$want" ] || fail "zenkns.pc's target_flags is '$got_pc', want '$want'"
echo "ok    zenkns_TARGET_FLAGS and zenkns.pc's target_flags: '$want'"

echo "== processor names, as toolchain files spell them"
names() { for p in "$@"; do cmake -DDIR="$prefix/lib/cmake/zenkns" -DP="$p" -P "$here/processor.cmake"; done; }
ppc32_names="powerpc PowerPC ppc ppc32 powerpcspe 440 ppc440 ppc405 476 603e ppc750 7400 7450 8540 8548 mpc8548 mpc83xx mpc5200 860 e200z6 e300c3 e500 e500v2 e500mc e5500 e6500 g4 titan"
for p in $ppc32_names; do
	names "$p" | grep -qx -- "-- $p: ppc32" || fail "CMAKE_SYSTEM_PROCESSOR $p is not taken for ppc32: $(names "$p")"
done
echo "ok    $ppc32_names: ppc32"
for p in ppc64 powerpc64 ppc64le powerpc64le; do
	if names "$p" | grep -qx -- "-- $p: ppc32"; then
		fail "CMAKE_SYSTEM_PROCESSOR $p, a 64-bit family, is taken for ppc32"
	fi
done
echo "ok    ppc64 powerpc64 ppc64le powerpc64le: not ppc32"
names "" | grep -q "names none of the targets zenkns knows.*set CMAKE_SYSTEM_PROCESSOR in the toolchain file" ||
	fail "an empty CMAKE_SYSTEM_PROCESSOR gets no useful refusal: $(names "")"
echo "ok    an empty CMAKE_SYSTEM_PROCESSOR: $(names "" | sed 's/^-- : refused: //' | cut -c1-120)..."

# A kernel with its own sysroot, where the package is installed in /usr,
# built -nostdinc: CMake drops the sysroot's /usr/include, which the
# compiler searches anyway, from the command line, and -nostdinc drops it
# from the search.  The header's own directory is neither.
echo "== a -nostdinc kernel, zenkns in its sysroot's /usr"
sysroot=$tmp/sysroot
cmake --install "$build" --prefix "$sysroot/usr" >/dev/null
{
	[ "$toolchain" = - ] || printf 'include("%s")\n' "$toolchain"
	printf 'set(CMAKE_SYSROOT "%s")\n' "$sysroot"
	echo 'set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)'
} >"$tmp/sysroot.cmake"
if ! { cmake -S "$here/nostdinc" -B "$tmp/nostdinc" -G Ninja \
	-DCMAKE_TOOLCHAIN_FILE="$tmp/sysroot.cmake" \
	-Dzenkns_DIR="$sysroot/usr/lib/cmake/zenkns" &&
	cmake --build "$tmp/nostdinc"; } >"$tmp/nostdinc.log" 2>&1; then
	cat "$tmp/nostdinc.log"
	fail "a -nostdinc kernel with CMAKE_SYSROOT does not find zenkns.h"
fi
echo "ok    zenkns.h found by a -nostdinc kernel whose sysroot's /usr holds it"

echo "== pkg-config and make"
# make expands a "$" of a variable its command line sets: doubled, it
# reaches the recipe as one.
make_hooks=${hooks//\$/\$\$}
PKG_CONFIG_PATH=$prefix/lib/pkgconfig make -s -C "$here" -f Makefile \
	CC="$cc" OUT="$tmp" HOOKS="$make_hooks"
run "$tmp/consumer-make"

# As the README has a cross build do it: only the sysroot's packages
# (PKG_CONFIG_LIBDIR), their paths inside it (PKG_CONFIG_SYSROOT_DIR).
echo "== pkg-config and make, the package in the sysroot"
mkdir -p "$tmp/cross"
PKG_CONFIG_LIBDIR=$sysroot/usr/lib/pkgconfig PKG_CONFIG_SYSROOT_DIR=$sysroot \
	make -s -C "$here" -f Makefile CC="$cc" OUT="$tmp/cross" HOOKS="$make_hooks"
run "$tmp/cross/consumer-make"

# With the superproject's own settings for its directories and targets
# (KERNEL_SETTINGS), which the unit must not take, and configuring must
# say it leaves out.  (BUILD-DIR's ZENKNS_TARGET comes from the toolchain.)
echo "== add_subdirectory, with a kernel's settings for its own code"
# With the bare-metal kernel too where BUILD-DIR has it: its objects and
# its own build of the unit take none of them either.
super_kernel=()
if grep -qx 'ZENKNS_KERNEL:BOOL=ON' "$build/CMakeCache.txt" &&
	[ -d "$build/kernel" ]; then
	super_kernel=(-DZENKNS_KERNEL=ON)
fi
cmake -S "$source_dir/tests/superproject" -B "$tmp/super" -G Ninja "${tc[@]}" \
	-DZENKNS_SOURCE_DIR="$source_dir" -DKERNEL_SETTINGS=ON "${super_kernel[@]}" \
	-DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$tmp/super.log"
for said in "add_compile_options() of the project above ('-fno-pic -fsanitize=undefined -flto'): left out of the unit" \
	"add_compile_definitions() of the project above ('KERNEL_SETTING=1'): left out of the unit" \
	"include_directories() of the project above ('$source_dir/tests/superproject/include'): left out of the unit" \
	"CMAKE_CXX_CLANG_TIDY ('/bin/false'): left out of the unit" \
	"CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ('$source_dir/tests/superproject/include'): left out of the unit"; do
	grep -qF -- "$said" "$tmp/super.log" || { cat "$tmp/super.log"; fail "configuring does not say: $said"; }
done
if ! cmake --build "$tmp/super" >"$tmp/super-build.log" 2>&1; then
	tail -n 30 "$tmp/super-build.log"
	fail "the unit took the superproject's settings: its build failed"
fi
units=$(grep -F '"command"' "$tmp/super/compile_commands.json" | grep -F 'strsep.cpp')
leaks=$(printf '%s\n' "$units" |
	grep -oE -- '-fsanitize=[^ ]*|-flto[^ ]*|KERNEL_SETTING|CUSTOM_CFG|tests/superproject/include' | sort -u | paste -sd ' ' -) || true
[ -z "$leaks" ] || fail "the unit's compile takes the superproject's $leaks"
# add_definitions()'s -fno-pic, which no project can take back, comes
# before the unit's own -fPIC: the last one is the unit's.
while read -r unit; do
	last=$(printf '%s\n' "$unit" | grep -oE -- '-f(no-)?(pic|PIC)' | tail -n 1)
	[ "$last" = -fPIC ] || fail "the unit's compile ends with $last, not -fPIC"
done <<<"$units"
run "$tmp/super/bin/kernel.elf"
echo "ok    the unit takes none of the superproject's settings, and configuring says so"
echo "ok    the superproject's own kern, kern_objs, strsep, bin/kernel.elf, libkern.h and KASSERT stand beside the unit's names"

# With GoogleTest of its own and the tree's tests on: the tree takes the
# superproject's GoogleTest, and leaves its options as it set them.
echo "== add_subdirectory, the tree's tests on, beside the superproject's GoogleTest"
if ! cmake -S "$source_dir/tests/superproject" -B "$tmp/super-gtest" -G Ninja "${tc[@]}" \
	-DZENKNS_SOURCE_DIR="$source_dir" -DSUPER_GTEST=ON -DZENKNS_TESTS=ON \
	>"$tmp/super-gtest.log" 2>&1; then
	tail -n 30 "$tmp/super-gtest.log"
	fail "the tree's tests cannot be configured beside the superproject's GoogleTest"
fi
grep -qx 'INSTALL_GTEST:BOOL=ON' "$tmp/super-gtest/CMakeCache.txt" ||
	fail "the tree set the superproject's INSTALL_GTEST"
echo "ok    the tree's tests configure beside the superproject's GoogleTest, whose options it leaves alone"

echo "== a build for another processor"
mapfile -t tc < <(toolchain_arg "$other")
if cmake -S "$here" -B "$tmp/other" -G Ninja "${tc[@]}" \
	-Dzenkns_DIR="$prefix/lib/cmake/zenkns" >"$tmp/other.log" 2>&1; then
	fail "find_package accepted a zenkns built for another processor"
fi
grep -q 'is built for' "$tmp/other.log" ||
	{ cat "$tmp/other.log"; fail "refused without the package's own message"; }
tr -s ' \n' ' ' <"$tmp/other.log" | grep -o 'the zenkns package in [^;]*' | sed 's/^/ok    refused: /; s/ in [^ ]* is built/ is built/'
