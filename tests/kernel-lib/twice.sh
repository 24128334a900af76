#!/usr/bin/env bash
# twice.sh - run a command twice at once, ROUNDS times: both runs of every round must succeed
# SPDX-License-Identifier: MIT
#
# twice.sh ROUNDS COMMAND [ARG...]

set -u
usage="usage: twice.sh ROUNDS COMMAND [ARG...]"
case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
[[ $1 =~ ^[1-9][0-9]*$ ]] ||
	{ printf 'twice.sh: ROUNDS is a whole number above 0, not: %s\n%s\n' "$1" "$usage" >&2; exit 2; }
rounds=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for ((r = 1; r <= rounds; r++)); do
	"$@" >"$tmp/a" 2>&1 &
	a=$!
	"$@" >"$tmp/b" 2>&1 &
	b=$!
	ok=0
	wait "$a" || ok=1
	wait "$b" || ok=1
	if [ $ok -ne 0 ]; then
		cat "$tmp/a" "$tmp/b"
		echo "FAIL  round $r: a run failed while another ran"
		exit 1
	fi
done
echo "ok    $rounds rounds of two runs at once"
