#!/usr/bin/env bash
# check-man.sh - fail unless mandoc -Tlint has nothing at all to say about the manual page

set -euo pipefail
cd "$(dirname "$0")/.."
rc=0
out=$(mandoc -Tlint doc/strsep.9 2>&1) || rc=$?
if [ $rc -ne 0 ] || [ -n "$out" ]; then
	printf '%s\n' "$out"
	echo "FAIL  mandoc -Tlint doc/strsep.9"
	exit 1
fi
echo "ok    mandoc -Tlint doc/strsep.9: nothing to report"
