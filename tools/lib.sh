# lib.sh - shell helpers shared by the tools (sourced)
# shellcheck shell=bash
# SPDX-License-Identifier: MIT

# tree_files [PATTERN...]: the tree's files, relative to the source root
# (tracked and untracked but not ignored; without git, all but build/),
# limited to the git path patterns given.
# shellcheck disable=SC2120 # the patterns are optional
tree_files() {
	local root
	root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
	(
		cd "$root" || exit 1
		if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
			git ls-files --cached --others --exclude-standard "$@" |
				while IFS= read -r f; do
					[ -f "$f" ] && printf '%s\n' "$f"
				done
		else
			local names=()
			for p in "$@"; do names+=(${names[0]+-o} -name "$p"); done
			find . -path ./build -prune -o -type f \
				${names[0]+\( "${names[@]}" \)} -print | sed 's|^\./||'
		fi
	)
}

# copy_tree DIR: copy the tree's files into DIR.
copy_tree() {
	local root
	root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
	mkdir -p "$1"
	tree_files | (cd "$root" && tar -cf - -T -) | tar -xf - -C "$1"
}

# code_bytes OBJDUMP FILE: the bytes of all code sections of FILE.
code_bytes() {
	local out total=0 size
	out=$("$1" -h "$2") || return 1
	for size in $(printf '%s\n' "$out" | awk '/^ *[0-9]+ / { size = $3 } /CODE/ { print size }'); do
		total=$((total + 16#$size))
	done
	echo $total
}

# usage_error TEXT...: the tool's name and TEXT on standard error, exit 2.
usage_error() {
	printf '%s: %s\n' "${0##*/}" "$*" >&2
	exit 2
}

# need_file PATH: a usage error unless PATH is a file that can be read.
need_file() {
	if [ -d "$1" ]; then
		usage_error "a directory, not a file: $1"
	elif [ ! -e "$1" ]; then
		usage_error "no such file: $1"
	elif [ ! -r "$1" ]; then
		usage_error "cannot read $1"
	fi
}

# known_presets: the configure presets of the tree's preset files, one a
# line (tools/presets.cmake).
known_presets() {
	local root f
	root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
	for f in CMakePresets.json cmake/presets/ports.json; do
		cmake -DFILE="$root/$f" -P "$root/tools/presets.cmake" || return 1
	done
}

# need_preset NAME: a usage error unless NAME is one of them.
need_preset() {
	local known
	known=$(known_presets) || exit 1
	if ! grep -qxF -- "$1" <<<"$known"; then
		usage_error "no preset $1 (known: $(printf '%s\n' "$known" | paste -sd ' ' -))"
	fi
}

# args USAGE MIN MAX "$@": the arguments of a tool that takes no options
# of its own.  -h or --help prints USAGE and exits 0; any other option, or
# fewer than MIN or more than MAX operands (MAX "-": any), prints it and
# exits 2.
args() {
	local usage=$1 min=$2 max=$3 a n=0
	shift 3
	for a in "$@"; do
		case $a in
		-h | --help) printf '%s\n' "$usage"; exit 0 ;;
		-*) printf '%s: unknown option %s\n%s\n' "${0##*/}" "$a" "$usage" >&2; exit 2 ;;
		*) n=$((n + 1)) ;;
		esac
	done
	if [ "$n" -lt "$min" ] || { [ "$max" != - ] && [ "$n" -gt "$max" ]; }; then
		printf '%s\n' "$usage" >&2
		exit 2
	fi
}

# tree_lock: hold build/.lock (of the tree at the working directory) for
# the rest of this run, after any other run of a tool that builds in
# build/ has let go of it: two builds in one build tree must not overlap.
# The lock goes with the process, however it ends.
tree_lock() {
	local me=${0##*/} holder
	mkdir -p build
	if ! { exec 9>>build/.lock; } 2>/dev/null; then
		echo "$me: cannot write build/.lock: build/ must be writable" >&2
		exit 1
	fi
	if ! flock -n 9; then
		holder=$(cat build/.lock 2>/dev/null)
		echo "$me: waiting for ${holder:-another run} to end: one build in this tree at a time (build/.lock)" >&2
		flock 9
	fi
	printf '%s (pid %s)\n' "$me" "$$" >build/.lock
}
