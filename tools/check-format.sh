#!/usr/bin/env bash
# check-format.sh - fail when a C or C++ source of the tree differs from what .clang-format makes of it
# SPDX-License-Identifier: MIT

set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
args "usage: check-format.sh    (the tree's C and C++ sources against .clang-format)" 0 0 "$@"
format=$(command -v clang-format-14 || command -v clang-format)

mapfile -t files < <(tree_files '*.c' '*.cpp' '*.h')
"$format" --dry-run -Werror "${files[@]}"
echo "ok    ${#files[@]} sources follow .clang-format"
