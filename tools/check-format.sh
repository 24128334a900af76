#!/usr/bin/env bash
# check-format.sh - fail when a C or C++ source of the tree differs from what .clang-format makes of it

set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
	mapfile -t files < <(git ls-files --cached --others --exclude-standard \
		'*.c' '*.cpp' '*.h' | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
else
	mapfile -t files < <(find . -path ./build -prune -o -type f \
		\( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
fi
"$format" --dry-run -Werror "${files[@]}"
echo "ok    ${#files[@]} sources follow .clang-format"
