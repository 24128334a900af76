#!/usr/bin/env bash
# alone.sh - run a command, failing when another run of alone.sh with the same mark is under way
# SPDX-License-Identifier: MIT
#
# alone.sh MARK COMMAND [ARG...]
#
# MARK is a directory alone.sh makes while COMMAND runs and removes after;
# it must not be there before.

set -u
usage="usage: alone.sh MARK COMMAND [ARG...]"
case ${1-} in -h | --help) echo "$usage"; exit 0 ;; esac
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
mark=$1
shift
if ! mkdir -- "$mark" 2>/dev/null; then
	echo "FAIL  another run is under way ($mark is there): two at once"
	exit 1
fi
rc=0
"$@" || rc=$?
rmdir -- "$mark"
exit $rc
