#!/usr/bin/env bash
# boot.sh - boot the bare-metal kernel under qemu-system-ppc and judge the run by its exit status and its last line
# SPDX-License-Identifier: MIT

usage="usage: boot.sh [-f | -H] [-E] [-e REGEX]... [-l LINE]... [-c CPU] [-m MEM]
               [-T TREE] [-p] [-q QEMU-ARG]... [-Q QEMU] [-t SECONDS]
               BOARD IMAGE [APPEND]

BOARD names a board of kernel/boards.txt (bamboo, sam460ex, virtex-ml507,
ppce500, mpc8544ds); APPEND, the boot command line, is passed as it
stands (with -E, its backslash escapes are read as printf's %b reads
them, so that \\ooo writes any byte but 0, which cannot be passed, as
\\c, which would end the line, cannot; a % stays a %).  The run passes when
QEMU exits 0 and the last line reads \"N passed, 0 failed\"; with -f when
the kernel ran and failed instead: QEMU exits non-zero after a last line
\"N passed, M failed\" with M above 0, or a fault line.  On a board
without a panic device (boards.txt says which) QEMU exits 0 either way,
and the output alone is judged.  Every -e REGEX
must match a line of the output (grep -E); the -l LINEs must be lines of
the output, whole and in a row.
-c and -m choose the processor model and the memory (128M); -T TREE writes
the file TREE, and 64 KiB of 0 bytes after it, over the device tree QEMU
made, where the kernel finds it (not an empty one, nor one over 256 MiB,
read within the time limit; a board that takes its tree from -dtb is
given the one boards.txt names, built with dtc; on virtex-ml507, not with
-q -initrd, past which QEMU moves its tree); -p leaves out the PCI panic
device (a failed run then says so and halts, and is judged a failure when
the time limit cuts it), -q adds an argument to QEMU's own (-q -dtb -q
FILE gives QEMU another tree), -Q names the QEMU program
(qemu-system-ppc; qemu-system-ppc64 has more cores).  A run that hangs is cut after SECONDS (default 60) and fails;
with -H it passes only so, to show that the limit works.  An interrupt
(CTRL-C) stops QEMU and ends the run at once, with status 130."

set -euo pipefail
expect_fail=0 expect_hang=0 escapes=0 timeout=60 panic_device=1 mem=128M
program="qemu-system-ppc"
regexes=() lines=() qemu=()
case ${1-} in --help) echo "$usage"; exit 0 ;; esac
while getopts fHEe:l:c:m:T:pq:Q:t:h opt; do
	case $opt in
	f) expect_fail=1 ;;
	H) expect_hang=1 ;;
	E) escapes=1 ;;
	e) regexes+=("$OPTARG") ;;
	l) lines+=("$OPTARG") ;;
	c) qemu+=(-cpu "$OPTARG") ;;
	m) mem=$OPTARG ;;
	T) tree=$OPTARG; [[ $tree != -* ]] || tree=./$tree ;; # a file named -x
	p) panic_device=0 ;;
	q) qemu+=("$OPTARG") ;;
	Q) program=$OPTARG ;;
	t) timeout=$OPTARG ;;
	h) echo "$usage"; exit 0 ;;
	*) echo "$usage" >&2; exit 2 ;;
	esac
done
shift $((OPTIND - 1))
if [ $# -lt 2 ] || [ $# -gt 3 ]; then echo "$usage" >&2; exit 2; fi
board=$1 image=$2
refuse() { echo "boot.sh: $*" >&2; exit 2; }
# (timeout takes 0 for no limit at all.)
[[ $timeout =~ ^[1-9][0-9]*$ ]] || refuse "-t takes whole seconds, above 0: $timeout"
[ $expect_fail -eq 0 ] || [ $expect_hang -eq 0 ] || refuse "-f and -H: a run fails or hangs, not both"
# The board's line: where QEMU puts its device tree (and passes its
# address in r3), how a failed run ends, the tree QEMU must be given.
here=$(dirname "$0")
read -r tree_at failure dts < <(b=$board awk '$1 == "board" && $2 == ENVIRON["b"] { print $4, $5, $7 }' "$here/boards.txt") ||
	refuse "no such board: $board ($(awk '$1 == "board" { print $2 }' "$here/boards.txt" | paste -sd ' ' -))"
# A file QEMU cannot read ends it before the kernel runs: say so here.
for f in "$image" ${tree+"$tree"}; do
	if [ -d "$f" ]; then
		refuse "a directory, not a file: $f"
	elif [ ! -r "$f" ]; then
		refuse "no such file, or unreadable: $f"
	fi
done
# A program that is not there would end the run with 127, as a failed
# kernel's run ends.
command -v "$program" >/dev/null || refuse "-Q: no such program: $program"
# grep says 2 for a pattern it cannot read, and the run would boot only
# to report that no line matches it.
for r in "${regexes[@]}"; do
	rc=0
	why=$(grep -E -- "$r" </dev/null 2>&1) || rc=$?
	[ "$rc" -ne 2 ] || refuse "-e: not an extended regex: $r (${why#grep: })"
done
# With an initrd QEMU moves such a tree past it, and the loader would
# write TREE at the image's end, over the initrd, where the kernel does
# not look.
if [ "$tree_at" = image+ ] && [ -n "${tree-}" ]; then
	for a in "${qemu[@]}"; do
		case $a in
		-initrd | --initrd) refuse "-T and -q -initrd on $board: QEMU puts its tree past the initrd, and -T's would be written into the initrd" ;;
		esac
	done
fi
if [ $# -ge 3 ]; then
	if [ $escapes -eq 1 ]; then
		# The escapes only: the line is no format, its % stay as typed.
		# A 0 byte cannot be passed (a shell's strings end there), and
		# \c ends printf's output: neither line is the one typed.  (The
		# "." keeps the newlines the line ends with.)
		nuls=$(printf '%b' "$3" | tr -cd '\000' | wc -c)
		[ "$nuls" -eq 0 ] || refuse "-E: a 0 byte in the command line, which cannot be passed: $3"
		append=$(printf '%b.' "$3")
		[[ $append == *. ]] || refuse "-E: \\c in the command line, which would end it there: $3"
		append=${append%.}
	else
		append=$3
	fi
fi
# TREE read once (a pipe can be read only so), after every refusal and
# within the time limit, with 64 KiB of 0 bytes after it, so that a tree
# cut short reads 0 bytes past its end, not what QEMU's own tree held
# there.
if [ -n "${tree-}" ]; then
	padded=$(mktemp)
	trap 'rm -f "$padded"' EXIT
	rc=0
	timeout "$timeout" head -c $((256 << 20 | 1)) -- "$tree" >"$padded" || rc=$?
	[ "$rc" -ne 124 ] || { echo "boot.sh: FAIL: -T: $tree not read within ${timeout} s"; exit 1; }
	[ "$rc" -eq 0 ] || { echo "boot.sh: FAIL: -T: $tree cannot be read"; exit 1; }
	[ -s "$padded" ] || refuse "-T: an empty file, which would leave QEMU's own tree in place: $tree"
	[ "$(stat -c %s "$padded")" -le $((256 << 20)) ] || refuse "-T: more than 256 MiB, more than any board maps: $tree"
	head -c 65536 /dev/zero >>"$padded"
fi
[ $panic_device -eq 0 ] || [ "$failure" != panic ] || qemu+=(-device pvpanic-pci)

out=$(mktemp)
trap 'rm -f "$out" ${dtb+"$dtb"} ${padded+"$padded"}' EXIT
if [[ $dts == *.dts ]]; then
	dtb=$(mktemp)
	dtc -q -I dts -O dtb -o "$dtb" "$here/$dts" || { echo "boot.sh: FAIL: dtc cannot build $here/$dts"; exit 1; }
	qemu=(-dtb "$dtb" "${qemu[@]}")
fi
# QEMU puts such a tree 16 KiB past the image's end (the highest address
# a segment takes, .bss included), rounded down to 8 KiB.
if [ "$tree_at" = image+ ] && [ -n "${tree-}" ]; then
	end=0
	while read -r type _ _ phys _ memsz _; do
		if [ "$type" = LOAD ] && ((phys + memsz > end)); then
			end=$((phys + memsz))
		fi
	done < <(readelf -lW "$image")
	tree_at=$(printf '0x%x' $(((end + 16384) & ~8191)))
fi
# QEMU's option lists take a doubled comma for one.
[ -z "${tree-}" ] || qemu+=(-device "loader,file=${padded//,/,,},addr=$tree_at,force-raw=on")
[ -z "${append+set}" ] || qemu+=(-append "$append")

# timeout runs QEMU in a process group of its own, which a CTRL-C at the
# terminal does not reach: this shell passes it on (to timeout, which
# passes it to QEMU) and ends once QEMU has.  It waits in the background
# for the trap to run while QEMU does.
stopped=
timeout "$timeout" "$program" -M "$board" -m "$mem" -display none \
	-nodefaults -serial stdio -monitor none -no-reboot \
	-action panic=exit-failure "${qemu[@]}" \
	-kernel "$image" </dev/null >"$out" 2>&1 &
pid=$!
# shellcheck disable=SC2317 # called by the traps
pass_on() { stopped=$1; kill -"$1" "$pid" 2>/dev/null; }
trap 'pass_on INT' INT
trap 'pass_on TERM' TERM
trap 'pass_on HUP' HUP
while :; do
	rc=0
	wait "$pid" || rc=$?
	# A trap ends the wait early; QEMU's end is what counts.
	kill -0 "$pid" 2>/dev/null || break
done
trap - INT TERM HUP
cat "$out"
if [ -n "$stopped" ]; then
	echo "boot.sh: interrupted (SIG$stopped): QEMU stopped, the run not judged"
	exit $((128 + $(kill -l "$stopped")))
fi

status=0
last=$(tail -n 1 "$out")
# A failed run that found no panic device (-p) says so and halts: it
# failed, as QEMU's status would have said, and the line before tells.
# (QEMU's own last word, cut by the time limit, aside.)
if [ "$rc" -eq 124 ] && [ $expect_hang -eq 0 ]; then
	kernel_said=$(grep -v '^qemu-system-[^:]*: terminating on signal ' "$out" | tail -n 2 || true)
	if [ "${kernel_said#*$'\n'}" = "kexit: no panic device; halting" ]; then
		rc=1
		last=${kernel_said%$'\n'*}
	fi
fi
if [ $expect_hang -eq 1 ]; then
	if [ "$rc" -ne 124 ]; then
		echo "boot.sh: FAIL: ended with status $rc where a hang was expected"
		status=1
	fi
elif [ "$rc" -eq 124 ]; then
	echo "boot.sh: FAIL: no end after ${timeout} s"
	exit 1
elif [ $expect_fail -eq 0 ]; then
	if [ "$rc" -ne 0 ] || ! [[ $last =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; then
		echo "boot.sh: FAIL: exit status $rc, last line: $last"
		status=1
	fi
elif [ "$failure" = panic ] && [ "$rc" -eq 0 ]; then
	echo "boot.sh: FAIL: exit status 0 where a failure was expected"
	status=1
elif [ "$failure" = output ] && [ "$rc" -ne 0 ]; then
	# Without a panic device a failed run ends as a good one does.
	echo "boot.sh: FAIL: exit status $rc, where $board's kernel ends with 0 even when it fails; last line: $last"
	status=1
elif ! [[ $last =~ ^[0-9]+\ passed,\ [1-9][0-9]*\ failed$ ]] &&
	! grep -q '^fault: vector ' "$out"; then
	# QEMU fails too when it cannot start the kernel at all.
	echo "boot.sh: FAIL: exit status $rc, but no kernel reported a failure (neither a last line \"N passed, M failed\" nor a fault line); last line: $last"
	status=1
fi
for r in "${regexes[@]}"; do
	if ! grep -Eq -- "$r" "$out"; then
		echo "boot.sh: FAIL: no line matches: $r"
		status=1
	fi
done
if [ ${#lines[@]} -gt 0 ]; then
	mapfile -t got <"$out"
	found=0
	for ((i = 0; i + ${#lines[@]} <= ${#got[@]} && !found; i++)); do
		found=1
		for ((k = 0; k < ${#lines[@]}; k++)); do
			[ "${got[i + k]}" = "${lines[k]}" ] || { found=0; break; }
		done
	done
	if [ $found -eq 0 ]; then
		echo "boot.sh: FAIL: these lines are not in the output, whole and in a row:"
		printf '  [%s]\n' "${lines[@]}"
		status=1
	fi
fi
if [ $status -eq 0 ] && [ $expect_hang -eq 1 ]; then
	echo "boot.sh: ok ($board, cut after ${timeout} s, as expected)"
elif [ $status -eq 0 ]; then
	echo "boot.sh: ok ($board, exit status $rc)"
fi
exit $status
