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

# need_program PROGRAM TEXT: a usage error, TEXT, unless PROGRAM is a
# program that can be run (a name on PATH or a path).
need_program() {
	command -v -- "$1" >/dev/null || usage_error "$2"
}

# own_presets, port_presets: the configure presets of the tree's preset
# files, one a line, in their order (tools/presets.cmake): those of
# CMakePresets.json, and the ports of cmake/presets/ports.json.
own_presets() { presets_of CMakePresets.json; }
port_presets() { presets_of cmake/presets/ports.json; }
presets_of() {
	local root
	root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
	cmake -DFILE="$root/$1" -P "$root/tools/presets.cmake"
}

# known_presets: all of them.
known_presets() { own_presets && port_presets; }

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

# on_signals FUNCTION: a CTRL-C (SIGINT), a TERM or a HUP calls FUNCTION
# with the signal's name (INT, TERM, HUP), once the command the tool
# waits for has ended.
on_signals() {
	local sig
	for sig in INT TERM HUP; do
		# shellcheck disable=SC2064 # the names, now
		trap "$1 $sig" "$sig"
	done
}

# signal_exit SIGNAL: end the tool as a run that SIGNAL ended: with 128 +
# its number, whatever status the command it stopped ended with (ctest's
# is 8).
signal_exit() {
	exit $((128 + $(kill -l "$1")))
}

# end_on_signals TEXT: a CTRL-C, a TERM or a HUP ends the tool once the
# step it reached has stopped, and says so on standard error, "NAME:
# interrupted (SIGx): TEXT", then what the tool's function on_interrupt
# says, where it has one: an interrupt, not a failure.
end_on_signals() {
	interrupt_text=$1
	on_signals interrupted_step
}
# shellcheck disable=SC2317 # called by the traps
interrupted_step() {
	echo "${0##*/}: interrupted (SIG$1): $interrupt_text" >&2
	! declare -F on_interrupt >/dev/null || on_interrupt
	signal_exit "$1"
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
