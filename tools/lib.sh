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
