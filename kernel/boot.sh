#!/usr/bin/env bash
# boot.sh - boot the bare-metal kernel under qemu-system-ppc and judge the run by its exit status and its last line
# SPDX-License-Identifier: MIT

usage="usage: boot.sh [-f | -H] [-E] [-e REGEX]... [-l LINE]... [-c CPU] [-m MEM]
               [-T TREE] [-p] [-q QEMU-ARG]... [-Q QEMU] [-t SECONDS]
               BOARD IMAGE [APPEND]

BOARD names a board of the board registry, kernel/boards.txt; APPEND, the
boot command line, is passed as it stands (with -E, its backslash escapes
are read as printf's %b reads them, so that \\ooo writes any byte but 0,
which cannot be passed, as \\c, which would end the line, cannot; a % stays
a %).  The run is judged by what the kernel printed (the serial console,
QEMU's standard output; QEMU's own words, on its standard error, are
shown on boot.sh's and count for nothing).  It passes when QEMU exits 0
and the last line reads \"N passed, 0 failed\"; with -f when the kernel ran
and failed instead: QEMU exits non-zero after a last line \"N passed, M
failed\" with M above 0, or a fault line.  On a board without a panic
device (boards.txt says which) QEMU exits 0 either way, and the output
alone is judged.  A banner line \"zenkns bare-metal kernel on B, ...\" must
name BOARD; every -e REGEX must match a line of the output (grep -E); the
-l LINEs must be lines of the output, whole and in a row.
-c and -m choose the processor model and the memory (128M); -T TREE writes
the file TREE, and 64 KiB of 0 bytes after it, over the device tree QEMU
made, where the kernel finds it (not an empty one, nor one over 256 MiB; a
board that takes its tree from -dtb is given the one boards.txt names,
built with dtc; on virtex-ml507, not with an initrd, past which QEMU moves
its tree; elsewhere the 0 bytes stop short of the initrd QEMU puts past its
tree, which TREE may not reach), and the run passes only where the kernel says it found its tree
there; -p leaves out the PCI panic device (a failed run then says so and
halts, and is judged a failure when the time limit cuts it), -q adds an
argument to QEMU's own (-q -dtb -q FILE gives QEMU another tree; none may
set the machine's type, which BOARD gives, and a -readconfig FILE must be
a regular file), -Q names the QEMU program (qemu-system-ppc;
qemu-system-ppc64 has more cores).  IMAGE and TREE are the files of these
very names, a newline they end with included.
The whole run, reading TREE included, has SECONDS (default 60, at most 9
digits): a run that hangs is cut then and fails (what does not end on the
SIGTERM is killed 2 s later, and the run fails, saying so); with -H it
passes only so, to show that the limit works.  An interrupt (CTRL-C), a
TERM or a HUP stops what runs (QEMU, dtc, the read of TREE) and ends the
run at once, with status 130, 143 or 129."

set -euo pipefail
here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tools/lib.sh
. "$here/../tools/lib.sh"

# as_file VAR NAME: in VAR, NAME as a file name no program takes for an
# option (set, not printed: a name may end in a newline).
as_file() {
	case $2 in -*) printf -v "$1" './%s' "$2" ;; *) printf -v "$1" '%s' "$2" ;; esac
}

# new_temp VAR: a new temporary file in VAR, removed as the run ends.
new_temp() {
	local file
	file=$(mktemp)
	as_file "$1" "$file"
	temps+=("${!1}")
}

# board_facts: each board of the registry, one a line: its name, where
# QEMU puts the device tree it passes in r3 (or "image+"), how a failed
# run ends, the tree QEMU must be given, where QEMU puts an initrd.
board_facts() {
	awk '$1 == "board" { print $2, $4, $5, $7, $9 }' <"$here/boards.txt"
}

# machine_keys FILE: the keys of a -readconfig FILE's [machine] section
# that boot.sh looks for (initrd, type), one a line, read as QEMU reads
# them: in pieces of 1023 bytes (a longer line is more than one), a group
# where a piece starts with "[", "KEY =" after any blanks isspace() takes.
machine_keys() {
	LC_ALL=C awk '{
		for (rest = $0 "\n"; rest != ""; rest = substr(rest, 1024)) {
			piece = substr(rest, 1, 1023)
			if (piece ~ /^\[/)
				machine = piece ~ /^\[machine(\]|[[:space:]])/
			else if (machine && piece ~ /^[[:space:]]*(initrd|type)[[:space:]]+=/) {
				sub(/^[[:space:]]+/, "", piece)
				sub(/[[:space:]].*/, "", piece)
				print piece
			}
		}
	}' <"$1"
}

# qemu_machine: the refusals of QEMU's own arguments (-q) that would set
# its machine's type, which BOARD gives, or hang boot.sh's reading of a
# -readconfig file; and in initrd, how they give QEMU an initrd, if they
# do, in any spelling it takes (-initrd FILE, an initrd key in a -machine
# option list, a -readconfig file's [machine] section; "--" for "-").
qemu_machine() {
	local i arg value list first keys
	for ((i = 0; i < ${#qemu[@]}; i++)); do
		arg=${qemu[i]} value=${qemu[i + 1]-}
		case $arg in
		-initrd | --initrd) initrd=${initrd:-"$arg $value"} ;;
		-machine | --machine | -M | --M)
			# (",," is a comma inside a value; a first item without a
			# "=" is the type.)
			list=${value//,,/}
			first=${list%%,*}
			if [[ -n $first && $first != *=* || ,$list, == *,type=* ]]; then
				usage_error "$arg $value sets QEMU's machine type, which BOARD gives ($board)"
			fi
			[[ ,$list, != *,initrd=* ]] || initrd=${initrd:-"$arg $value"}
			;;
		-readconfig | --readconfig)
			if [ ! -f "$value" ] || [ ! -r "$value" ]; then
				usage_error "-readconfig: not a regular file, which boot.sh reads before QEMU does: $value"
			fi
			keys=$(machine_keys "$value")
			if grep -qx type <<<"$keys"; then
				usage_error "$arg $value: its [machine] section sets QEMU's machine type, which BOARD gives ($board)"
			fi
			! grep -qx initrd <<<"$keys" || initrd=${initrd:-"$arg $value"}
			;;
		esac
	done
}

# parse_args ARG...: the options and operands, and every refusal that
# needs no work: a usage error exits 2 before anything runs.
parse_args() {
	local opt regex why rc
	case ${1-} in --help) echo "$usage"; exit 0 ;; esac
	while getopts fHEe:l:c:m:T:pq:Q:t:h opt; do
		case $opt in
		f) [ "$expect" = hang ] && expect=both || expect=fail ;;
		H) [ "$expect" = fail ] && expect=both || expect=hang ;;
		E) escapes=1 ;;
		e) regexes+=("$OPTARG") ;;
		l) lines+=("$OPTARG") ;;
		c) qemu+=(-cpu "$OPTARG") ;;
		m) mem=$OPTARG ;;
		T)
			[ -n "$OPTARG" ] || usage_error "-T takes a file, not an empty name"
			as_file tree "$OPTARG"
			;;
		p) panic_device=0 ;;
		q) qemu+=("$OPTARG") ;;
		Q) program=$OPTARG program_named=1 ;;
		t) limit=$OPTARG ;;
		h) echo "$usage"; exit 0 ;;
		*) echo "$usage" >&2; exit 2 ;;
		esac
	done
	shift $((OPTIND - 1))
	if [ $# -lt 2 ] || [ $# -gt 3 ]; then echo "$usage" >&2; exit 2; fi
	board=$1
	as_file image "$2"
	# (timeout takes 0 for no limit at all; more digits overflow the
	# deadline's microseconds.)
	[[ $limit =~ ^[1-9][0-9]*$ ]] || usage_error "-t takes whole seconds, above 0: $limit"
	[ ${#limit} -le 9 ] || usage_error "-t takes at most 9 digits of seconds: $limit"
	[ "$expect" != both ] || usage_error "-f and -H: a run fails or hangs, not both"
	local name at ends given initrd_place known=()
	while read -r name at ends given initrd_place; do
		known+=("$name")
		[ "$name" != "$board" ] || tree_at=$at failure=$ends dts=$given initrd_at=$initrd_place
	done < <(board_facts)
	[ -n "$failure" ] || usage_error "no such board: $board (${known[*]})"
	need_file "$image"
	[ -z "$tree" ] || need_file "$tree"
	# A program that is not there would end the run with 127, as a failed
	# kernel's run ends, or leave the tree where the kernel never looks.
	if [ "$program_named" -eq 1 ]; then
		need_program "$program" "-Q: no such program: $program"
	else
		need_program "$program" "no $program on PATH (Debian: qemu-system-ppc; -Q names another QEMU)"
	fi
	if [[ $dts == *.dts ]]; then
		need_program dtc "no dtc on PATH, which builds $board's device tree (Debian: device-tree-compiler)"
	fi
	qemu_machine
	if [ "$tree_at" = image+ ] && [ -n "$tree" ]; then
		need_program readelf "no readelf on PATH, with which -T on $board finds the image's end (Debian: binutils)"
		# With an initrd QEMU moves such a tree past it, and TREE would
		# be written at the image's end, over the initrd.
		if [ -n "$initrd" ]; then
			usage_error "-T and an initrd on $board ($initrd): QEMU puts its tree past the initrd, and -T's would be written into the initrd"
		fi
	fi
	# grep says 2 for a pattern it cannot read, and the run would boot only
	# to report that no line matches it.
	for regex in "${regexes[@]}"; do
		rc=0
		why=$(grep -E -- "$regex" </dev/null 2>&1) || rc=$?
		[ "$rc" -ne 2 ] || usage_error "-e: not an extended regex: $regex (${why#grep: })"
	done
	[ $# -lt 3 ] || command_line "$3"
}

# command_line APPEND: the -append of QEMU, its escapes read with -E.
command_line() {
	if [ "$escapes" -eq 0 ]; then
		append=$1
		return
	fi
	# The escapes only: the line is no format, its % stay as typed.  A 0
	# byte cannot be passed (a shell's strings end there), and \c ends
	# printf's output: neither line is the one typed.  (The "." keeps the
	# newlines the line ends with.)
	local nuls
	nuls=$(printf '%b' "$1" | tr -cd '\000' | wc -c)
	[ "$nuls" -eq 0 ] || usage_error "-E: a 0 byte in the command line, which cannot be passed: $1"
	append=$(printf '%b.' "$1")
	[[ $append == *. ]] || usage_error "-E: \\c in the command line, which would end it there: $1"
	append=${append%.}
}

# time_left: what is left of the run's time limit, as timeout takes it;
# fails once nothing is.
time_left() {
	local us=$((deadline - ${EPOCHREALTIME//[!0-9]/}))
	[ "$us" -gt 0 ] || return 1
	printf '%d.%06d' $((us / 1000000)) $((us % 1000000))
}

# limited WHAT COMMAND...: COMMAND (WHAT: for a message) within what is
# left of the time limit, its status in rc (124: the limit cut it; then
# deaf says so where COMMAND did not end on the SIGTERM, and was killed).
# It runs in the background, so that a signal's trap runs at once, and
# under timeout, in a process group of its own, which a CTRL-C at the
# terminal does not reach: the trap passes the signal on (timeout passes
# it to the whole group, and a SIGKILL 2 s later), and the run ends once
# COMMAND has.
limited() {
	local left
	doing=$1
	shift
	if ! left=$(time_left); then
		rc=124 doing=
		return
	fi
	timeout -k 2 "$left" "$@" <&0 3>&- 4>&- &
	child=$!
	while :; do
		rc=0
		wait "$child" || rc=$?
		# A trap ends the wait early; the command's end is what counts.
		kill -0 "$child" 2>/dev/null || break
	done
	child=
	[ -z "$stopped" ] || interrupted
	if [ "$rc" -eq $((128 + 9)) ] && ! time_left >/dev/null; then
		rc=124 deaf=": $doing did not end on SIGTERM, and was killed 2 s later"
	fi
	doing=
}

# shellcheck disable=SC2317 # called by the traps
signalled() {
	stopped=$1
	# (A command started just before the trap ran, its pid not yet kept,
	# is a running job too.)
	local running
	running=$(jobs -pr)
	if [ -n "$running" ]; then
		# shellcheck disable=SC2086 # pids
		kill -"$1" $running 2>/dev/null || true
	else
		interrupted
	fi
}

# (To boot.sh's own output and error, fds 3 and 4, not the command's.)
interrupted() {
	if [ "$doing" = QEMU ]; then
		cat "$out" >&3
		cat "$err" >&4
	fi
	echo "boot.sh: interrupted (SIG$stopped): ${doing:+$doing stopped, }the run not judged" >&3
	signal_exit "$stopped"
}

# fail TEXT: the run failed before it was judged.
fail() {
	echo "boot.sh: FAIL: $*"
	exit 1
}

# image_end: in end, the highest address a segment of the image takes,
# .bss included (QEMU's end of the image, past which it puts such a tree).
image_end() {
	local segments type phys memsz
	end=0
	new_temp segments
	limited readelf readelf -lW -- "$image" </dev/null >"$segments" 2>&1
	[ "$rc" -ne 124 ] || fail "readelf did not read $image within ${limit} s$deaf"
	while read -r type _ _ phys _ memsz _; do
		if [ "$type" = LOAD ] && ((phys + memsz > end)); then
			end=$((phys + memsz))
		fi
	done <"$segments"
	# (readelf also says what else it misses, .dynamic on an
	# -mrelocatable image: the segments are what counts.)
	if [ "$rc" -ne 0 ] || [ "$end" -eq 0 ]; then
		usage_error "-T on $board: readelf finds no loadable segment in $image: $(grep -v '^$' "$segments" | head -n 1)"
	fi
}

# prepare_tree: the tree QEMU is given (boards.txt's, built with dtc),
# and TREE with its 0 bytes, and where it is written.
prepare_tree() {
	if [[ $dts == *.dts ]]; then
		new_temp dtb
		limited dtc dtc -q -I dts -O dtb -o "$dtb" -- "$here/$dts" </dev/null
		[ "$rc" -ne 124 ] || fail "dtc did not build $here/$dts within ${limit} s$deaf"
		[ "$rc" -eq 0 ] || fail "dtc cannot build $here/$dts"
	fi
	[ -n "$tree" ] || return 0
	# QEMU puts such a tree 16 KiB past the image's end, rounded down to
	# 8 KiB.
	if [ "$tree_at" = image+ ]; then
		local end
		image_end
		tree_at=$(printf '0x%x' $(((end + 16384) & ~8191)))
	fi
	# TREE read once (a pipe can be read only so), after every refusal,
	# with 64 KiB of 0 bytes after it, so that a tree cut short reads 0
	# bytes past its end, not what QEMU's own tree held there.
	new_temp padded
	limited "the read of $tree" head -c $((256 << 20 | 1)) -- "$tree" >"$padded"
	[ "$rc" -ne 124 ] || fail "-T: $tree not read within ${limit} s$deaf"
	[ "$rc" -eq 0 ] || fail "-T: $tree cannot be read"
	local size
	size=$(wc -c <"$padded")
	[ "$size" -gt 0 ] || usage_error "-T: an empty file, which would leave QEMU's own tree in place: $tree"
	[ "$size" -le $((256 << 20)) ] || usage_error "-T: more than 256 MiB, more than any board maps: $tree"
	# QEMU's initrd lies past its tree (boards.txt says where): TREE may
	# not reach it, and its 0 bytes stop short of it.
	local pad=65536 room
	if [ -n "$initrd" ] && [[ $initrd_at == 0x* ]]; then
		room=$((initrd_at - tree_at - size))
		[ "$room" -ge 0 ] || usage_error "-T: $size bytes at $tree_at, which run into the initrd QEMU puts at $initrd_at on $board: $tree"
		[ "$room" -ge "$pad" ] || pad=$room
	fi
	head -c "$pad" /dev/zero >>"$padded"
}

# run_qemu: the boot, its output shown, and kept: the kernel's (the
# serial console, QEMU's standard output) in out, QEMU's own (its
# standard error), shown on boot.sh's, in err.
run_qemu() {
	local args=(-M "$board" -m "$mem" -display none -nodefaults -serial stdio
		-monitor none -no-reboot -action panic=exit-failure)
	[ -z "$dtb" ] || args+=(-dtb "$dtb")
	args+=("${qemu[@]}")
	[ "$panic_device" -eq 0 ] || [ "$failure" != panic ] || args+=(-device pvpanic-pci)
	# QEMU's option lists take a doubled comma for one.
	[ -z "$padded" ] || args+=(-device "loader,file=${padded//,/,,},addr=$tree_at,force-raw=on")
	[ -z "${append+set}" ] || args+=(-append "$append")
	new_temp out
	new_temp err
	limited QEMU "$program" "${args[@]}" -kernel "$image" </dev/null >"$out" 2>"$err"
	cat "$out"
	cat "$err" >&2
}

# judge: the verdict on the run, from QEMU's status (rc) and the kernel's
# output (out; QEMU's own words, err, are no kernel's), and the exit: 0
# for a pass.
judge() {
	local status=0 last said qemu_said
	[ -z "$deaf" ] || fail "$([ "$expect" = hang ] && echo cut || echo no end) after ${limit} s$deaf"
	last=$(tail -n 1 "$out")
	qemu_said=$(grep -v '^$' "$err" | tail -n 1 || true)
	qemu_said=${qemu_said:+"; QEMU's own last word: $qemu_said"}
	# A failed run that found no panic device (-p) says so and halts: it
	# failed, as QEMU's status would have said, and the line before tells.
	if [ "$rc" -eq 124 ] && [ "$expect" != hang ]; then
		said=$(tail -n 2 "$out")
		if [ "${said#*$'\n'}" = "kexit: no panic device; halting" ]; then
			rc=1
			last=${said%$'\n'*}
		fi
	fi
	if [ "$expect" = hang ]; then
		if [ "$rc" -ne 124 ]; then
			echo "boot.sh: FAIL: ended with status $rc where a hang was expected"
			status=1
		fi
	elif [ "$rc" -eq 124 ]; then
		fail "no end after ${limit} s"
	elif [ "$expect" = pass ]; then
		if [ "$rc" -ne 0 ] || ! [[ $last =~ ^[0-9]+\ passed,\ 0\ failed$ ]]; then
			echo "boot.sh: FAIL: exit status $rc, last line: $last$qemu_said"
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
		echo "boot.sh: FAIL: exit status $rc, but no kernel reported a failure (neither a last line \"N passed, M failed\" nor a fault line); last line: $last$qemu_said"
		status=1
	fi
	# The kernel names the board it runs on (where its console answers):
	# the one QEMU was told.
	said=$(sed -n 's/^zenkns bare-metal kernel on \([^,]*\),.*/\1/p' "$out" | grep -vxFm 1 -- "$board" || true)
	if [ -n "$said" ]; then
		echo "boot.sh: FAIL: the kernel says it runs on $said, not on $board"
		status=1
	fi
	# The kernel's first word on its tree names where it found it.
	if [ -n "$tree" ]; then
		said=$(grep -Em 1 '^device tree(: none)? at 0x[0-9a-f]+:' "$out" || true)
		if [[ ! $said =~ at\ (0x[0-9a-f]+): ]]; then
			echo "boot.sh: FAIL: -T: the kernel never said where it found its device tree ($tree, written at $tree_at)"
			status=1
		elif ((BASH_REMATCH[1] != tree_at)); then
			echo "boot.sh: FAIL: -T: the kernel found its device tree at ${BASH_REMATCH[1]}, not at $tree_at, where $tree was written"
			status=1
		fi
	fi
	local regex
	for regex in "${regexes[@]}"; do
		if ! grep -Eq -- "$regex" "$out"; then
			echo "boot.sh: FAIL: no line matches: $regex"
			status=1
		fi
	done
	if [ ${#lines[@]} -gt 0 ] && ! lines_in_a_row; then
		echo "boot.sh: FAIL: these lines are not in the output, whole and in a row:"
		printf '  [%s]\n' "${lines[@]}"
		status=1
	fi
	if [ $status -eq 0 ] && [ "$expect" = hang ]; then
		echo "boot.sh: ok ($board, cut after ${limit} s, as expected)"
	elif [ $status -eq 0 ]; then
		echo "boot.sh: ok ($board, exit status $rc)"
	fi
	exit $status
}

# lines_in_a_row: whether the -l lines are lines of the output, in a row.
lines_in_a_row() {
	local got from k
	mapfile -t got <"$out"
	for ((from = 0; from + ${#lines[@]} <= ${#got[@]}; from++)); do
		for ((k = 0; k < ${#lines[@]}; k++)); do
			[ "${got[from + k]}" = "${lines[k]}" ] || continue 2
		done
		return 0
	done
	return 1
}

expect=pass escapes=0 limit=60 panic_device=1 mem=128M
program=qemu-system-ppc program_named=0
regexes=() lines=() qemu=() temps=()
image='' tree='' tree_at='' initrd_at='' failure='' dts='' dtb='' padded='' out='' err='' rc=0
initrd='' doing='' child='' stopped='' deaf=''
trap 'rm -f -- "${temps[@]}"' EXIT
exec 3>&1 4>&2
on_signals signalled
started=${EPOCHREALTIME//[!0-9]/}
parse_args "$@"
deadline=$((started + limit * 1000000))
prepare_tree
run_qemu
judge
