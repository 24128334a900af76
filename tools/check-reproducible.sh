#!/usr/bin/env bash
# check-reproducible.sh - build the unit from another checkout, at an awkward path, with the other generator; the archive must be identical
# SPDX-License-Identifier: MIT
#
# check-reproducible.sh PRESET REFERENCE-ARCHIVE [CMAKE-ARG...]
#
# Copies the source tree to a directory whose path holds blanks,
# parentheses and non-ASCII letters, configures PRESET there with Unix
# Makefiles (the reference uses Ninja) into a build directory outside that
# copy and at another depth, and with Ninja into one reached through a
# symbolic link (the compiler records the real path), builds only the
# archive with parallel jobs each time, and compares it with
# REFERENCE-ARCHIVE byte for byte.  Either path could reach
# __FILE__ or the debug records; neither may.  The CMAKE-ARGs are those
# the reference build was configured with beyond its preset (its
# ZENKNS_TARGET_FLAGS, say).

set -euo pipefail

usage="usage: check-reproducible.sh PRESET REFERENCE-ARCHIVE [CMAKE-ARG...]"
case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
if [ $# -lt 2 ]; then echo "$usage" >&2; exit 2; fi
preset=$1 ref=$2
shift 2
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"
need_file "$ref"
need_preset "$preset"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

src="$tmp/new user/my proj (1) ünïcode"
copy_tree "$src"
mkdir -p "$tmp/elsewhere"
ln -s elsewhere "$tmp/a link"
log=$tmp/log

# same GENERATOR BUILD-DIR: the archive built there must be the reference's.
same() {
	local bld=$2
	{
		cmake --preset "$preset" -S "$src" -B "$bld" -G "$1" \
			-DZENKNS_TESTS=OFF -DZENKNS_DEMO=OFF -DZENKNS_BENCH=OFF "${args[@]}" &&
			cmake --build "$bld" --target zenkns_archive -j "$(nproc 2>/dev/null || echo 2)"
	} >"$log" 2>&1 || { cat "$log"; echo "FAIL  build at \"$src\" into \"$bld\""; exit 1; }
	archive="$bld/kernel-lib/libzenkns.a"
	if cmp -s "$archive" "$ref"; then
		echo "ok    identical: a checkout at \"${src#"$tmp"/}\", built with $1 into \"${bld#"$tmp"/}\""
	else
		echo "FAIL  differ: a checkout at another path, built with $1 into \"${bld#"$tmp"/}\", and this build"
		cmp "$archive" "$ref" || true
		exit 1
	fi
}
args=("$@")
same "Unix Makefiles" "$tmp/elsewhere/build dir"
# Ninja leaves the compiler's working directory to the system, which
# resolves the link.
same Ninja "$tmp/a link/build dir 2"
sha256sum "$archive" | sed 's/ .*//; s/^/info  sha256 /'
