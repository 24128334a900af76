#!/usr/bin/env bash
# tools_test.sh - the tools as a hostile user runs them: usage errors, boot.sh's verdicts, its -T, signals and time limit, escapes and commas, build.sh and test.sh interrupted, two build.sh at once, build.sh and .ci/run from awkward paths, a ";" in the path, the registry's readers, deps-cover.py's CMake forms, prove.sh's signals, goal counts and operands
# SPDX-License-Identifier: MIT
#
# tools_test.sh CASE: runs one case (tests/CMakeLists.txt makes a test of
# each); --list names them.  Where a case must see what a tool starts, or
# that it starts nothing, stand-ins for QEMU, cmake and the rest go first
# on PATH; they log each call to $CALLS.  One line a check, "ok" or "FAIL".

# shellcheck disable=SC2016,SC2317 # stand-ins' bodies expand as they run; the cases are called by name
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
usage="usage: tools_test.sh CASE | --list"

ok() { printf 'ok    %s\n' "$*"; }
fail() { printf 'FAIL  %s\n' "$*"; failed=1; }
# holds TEXT WHY COMMAND...: "ok TEXT" when COMMAND succeeds, else "FAIL WHY".
holds() {
	local text=$1 why=$2
	shift 2
	if "$@"; then ok "$text"; else fail "$why"; fi
}

# ends_by_signal RUN SIG PID GREP-ARGS...: the run PID, sent SIG, ends with
# 128 and the signal's number, and its output ($tmp/out) says so, as grep
# GREP-ARGS finds it.
ends_by_signal() {
	local run=$1 sig=$2 pid=$3 rc=0 want
	shift 3
	wait "$pid" || rc=$?
	want=$((128 + $(kill -l "$sig")))
	holds "$run: it ends with $want" "$run: it ends with $rc, want $want: $(tail -n 1 "$tmp/out")" \
		[ "$rc" -eq "$want" ]
	holds "$run: it says so" "$run: it says: $(tail -n 1 "$tmp/out")" grep "$@" "$tmp/out"
}

# standin NAME [BODY]: a program NAME first on PATH that logs its call,
# then runs BODY (bash).
standin() {
	cat >"$tmp/bin/$1" <<EOF
#!/usr/bin/env bash
printf '%s\n' "$1 \$*" >>"\$CALLS"
${2-}
EOF
	chmod +x "$tmp/bin/$1"
}

# expect STATUS REGEX COMMAND...: COMMAND exits STATUS and prints a line
# matching REGEX (grep -E); where STATUS is not 0, no line says "ok".
expect() {
	local want=$1 regex=$2 out rc=0
	shift 2
	out=$("$@" 2>&1) || rc=$?
	if [ "$rc" -ne "$want" ]; then
		fail "$*: exit $rc, want $want: $(printf '%s\n' "$out" | tail -n 3 | paste -sd '|' -)"
	elif ! grep -Eq -- "$regex" <<<"$out"; then
		fail "$*: no line matches '$regex': $(printf '%s\n' "$out" | tail -n 3 | paste -sd '|' -)"
	elif [ "$want" -ne 0 ] && grep -Eq '(^|: )ok( |$)' <<<"$out"; then
		fail "$*: says ok, and exits $rc"
	else
		ok "$*: exit $rc, $(printf '%s\n' "$out" | grep -Em 1 -- "$regex")"
	fi
}

# wait_for FILE REGEX: until a line of FILE matches (at most a minute,
# for a case whose other side never comes).
wait_for() {
	local i
	for ((i = 0; i < 600; i++)); do
		grep -Eq -- "$2" "$1" 2>/dev/null && return 0
		sleep 0.1
	done
	return 1
}

# tiny_image FILE [dynamic]: a ppc32 ELF of one segment at 1 MiB that, on
# bamboo, says where it found its device tree (r3) as the kernel does,
# then loops; with "dynamic", an empty DYNAMIC segment too (as the
# -mrelocatable image has), which readelf complains of.
tiny_image() {
	cat >"$tmp/say.s" <<'EOF'
	.globl _start
_start:	mr	%r31, %r3
	li	%r0, 1			# TLB entry 1: the UART's 4 KiB,
	lis	%r4, 0xef60		# cache-inhibited and guarded
	ori	%r5, %r4, 0x210
	tlbwe	%r5, %r0, 0
	tlbwe	%r4, %r0, 1
	li	%r5, 0x503
	tlbwe	%r5, %r0, 2
	isync
	ori	%r9, %r4, 0x300
	bl	1f
	.asciz	"device tree at 0x"
	.balign	4
1:	mflr	%r10
	bl	say
	li	%r0, 8
	mtctr	%r0
2:	rotlwi	%r31, %r31, 4		# r3 in hex, a digit at a time
	andi.	%r11, %r31, 15
	addi	%r11, %r11, '0'
	cmpwi	%r11, '9'
	ble	3f
	addi	%r11, %r11, 'a' - '9' - 1
3:	stb	%r11, 0(%r9)
	bdnz	2b
	bl	1f
	.asciz	": a stand-in kernel\n"
	.balign	4
1:	mflr	%r10
	bl	say
	b	.
say:	lbz	%r11, 0(%r10)
	cmpwi	%r11, 0
	beqlr
	stb	%r11, 0(%r9)
	addi	%r10, %r10, 1
	b	say
EOF
	printf 'PHDRS { text PT_LOAD; %s }\nSECTIONS { . = 0x100000; .text : { *(.text) } :text }\n' \
		"${2:+dynamic PT_DYNAMIC;}" >"$tmp/say.ld"
	powerpc-linux-gnu-as -m440 "$tmp/say.s" -o "$tmp/say.o"
	powerpc-linux-gnu-ld -T "$tmp/say.ld" "$tmp/say.o" -o "$1"
}

# path_without NAME...: a directory of links to every program on PATH but
# the stand-ins and the NAMEs, for a PATH without them.
path_without() {
	local dir=$tmp/without-$1 dirs dir_on_path program name programs=()
	local -A taken=()
	for name; do taken[$name]=1; done
	IFS=: read -ra dirs <<<"$PATH"
	for dir_on_path in "${dirs[@]}"; do
		[ "$dir_on_path" != "$tmp/bin" ] || continue
		for program in "$dir_on_path"/*; do
			name=${program##*/}
			if [ -x "$program" ] && [ -z "${taken[$name]-}" ]; then
				taken[$name]=1
				programs+=("$program")
			fi
		done
	done
	mkdir -p "$dir"
	ln -s -t "$dir" -- "${programs[@]}"
	echo "$dir"
}

# left_behind: the processes whose command line names this case's
# directory, this script aside: what a tool left running.
left_behind() {
	local proc words
	for proc in /proc/[0-9]*; do
		[ "${proc#/proc/}" != $$ ] || continue
		{ mapfile -d "" words <"$proc/cmdline"; } 2>/dev/null || continue
		[[ "${words[*]}" != *"$tmp/"* ]] || echo "${proc#/proc/}: ${words[*]}"
	done
}

# fake_qemu: a stand-in QEMU whose kernel finds its tree at $TREE_AT,
# where QEMU would have put its own, and says so as the kernel does (with
# TREE_AT empty, says nothing of it; with TREE_FD=2, on QEMU's standard
# error instead), then passes.  It keeps the file the loader writes (-T's)
# in $LOADED, the address in $LOADED.at, and -kernel's name in
# $LOADED.kernel.
fake_qemu() {
	standin qemu-system-ppc 'rm -f "$LOADED" "$LOADED.at" "$LOADED.kernel"
for arg; do
	case $arg in
	loader,file=*)
		file=${arg#loader,file=} at=${arg##*,addr=}
		file=${file%,addr=*}
		cp -- "${file//,,/,}" "$LOADED"
		echo "${at%%,*}" >"$LOADED.at" ;;
	esac
	[ "${prev-}" != -kernel ] || printf "%s" "$arg" >"$LOADED.kernel"
	prev=$arg
done
[ -z "$TREE_AT" ] || echo "device tree at $TREE_AT: 64 bytes, naming this board" >&"${TREE_FD:-1}"
echo "1 passed, 0 failed"'
}

# Every usage error exits 2 with a message that names the problem, before
# any work: no build, no QEMU, no merge, nothing removed.
case_usage_errors() {
	# (The preset files read with cmake -P is no work.)
	cat >"$tmp/bin/cmake" <<EOF
#!/usr/bin/env bash
for a; do [ "\$a" != -P ] || exec $(printf '%q' "$real_cmake") "\$@"; done
printf '%s\n' "cmake \$*" >>"\$CALLS"
exit 99
EOF
	chmod +x "$tmp/bin/cmake"
	local program
	for program in ctest qemu-system-ppc qemu-ppc-static llvm-profdata llvm-profdata-14 \
		llvm-cov llvm-cov-14 powerpc-linux-gnu-nm powerpc-linux-gnu-readelf \
		powerpc-linux-gnu-objdump powerpc-linux-gnu-as powerpc-linux-gnu-ld dtc; do
		standin "$program" 'exit 99'
	done
	local file=$tmp/file dir=$tmp/dir cov=$tmp/cov theirs=$tmp/theirs tree=$tmp/tree.dtb
	: >"$file"
	printf '\320\015\376\355' >"$tree"
	mkdir -p "$dir" "$cov/profiles" "$theirs"
	: >"$cov/profiles/1.profraw"
	: >"$cov/CMakeCache.txt"
	: >"$theirs/notes.txt"
	refused() { expect 2 "$@"; }
	refused 'check-readme\.sh: no such file: /nonexistent\.elf$' bash tools/check-readme.sh /nonexistent.elf
	refused 'check-readme\.sh: a directory, not a file: ' bash tools/check-readme.sh "$dir"
	refused '^usage: check-readme\.sh IMAGE' bash tools/check-readme.sh
	refused 'check-reproducible\.sh: no such file: /nonexistent\.a$' bash tools/check-reproducible.sh ppc32 /nonexistent.a
	refused 'check-reproducible\.sh: no preset nosuch \(known: ppc32 ' bash tools/check-reproducible.sh nosuch "$file"
	refused '^usage: check-reproducible\.sh' bash tools/check-reproducible.sh ppc32
	refused 'coverage\.sh: no such directory: /nonexistent$' bash tools/coverage.sh /nonexistent
	refused 'coverage\.sh: no profiles in .*/dir/profiles: ' bash tools/coverage.sh "$dir"
	refused 'coverage\.sh: --html needs a directory$' bash tools/coverage.sh "$cov" --html
	refused 'coverage\.sh: --html: not a directory: ' bash tools/coverage.sh "$cov" --html "$file"
	refused 'coverage\.sh: unknown option --bogus$' bash tools/coverage.sh "$cov" --bogus
	refused 'coverage\.sh: no BUILD-DIR$' bash tools/coverage.sh --html "$dir"
	refused 'mutants\.sh: no preset nosuch ' bash tools/mutants.sh host nosuch
	refused 'count\.sh: --program needs a value$' bash bench/count/count.sh --program
	refused 'count\.sh: no such file: /nonexistent$' bash bench/count/count.sh --program /nonexistent --archive "$file"
	refused 'count\.sh: --check: not a number: x$' bash bench/count/count.sh --program "$file" --archive "$file" --check 1 2 x 4
	refused 'count\.sh: --nm: no such program: nosuch$' bash bench/count/count.sh --program "$file" --archive "$file" --nm nosuch
	refused '^ +\[--qemu QEMU \[--cpu CPU\]\] \[\{--check \| --against\} CALL BYTE COMPARISON CODE\]$' bash bench/count/count.sh --program "$file" --archive "$file" --check --against 1 2 3 4
	# check-unit.sh looks at every file and tool before any rule runs.
	local rules=$tmp/rules.sh
	echo "target=t class=ELF32 data=big machine=PowerPC relocs=." >"$rules"
	local unit=(bash tools/check-unit.sh "$rules" kernel-lib/interface.txt)
	local tools=(powerpc-linux-gnu-nm powerpc-linux-gnu-readelf powerpc-linux-gnu-objdump)
	refused 'check-unit\.sh: no such file: /nonexistent\.a$' "${unit[@]}" "${tools[@]}" /nonexistent.a
	refused 'check-unit\.sh: a directory, not a file: ' "${unit[@]}" "${tools[@]}" "$file" "$dir"
	refused 'check-unit\.sh: NM: no such program: /nonexistent/nm$' "${unit[@]}" /nonexistent/nm "${tools[@]:1}" "$file"
	refused 'check-unit\.sh: READELF: no such program: nosuch-readelf$' "${unit[@]}" "${tools[0]}" nosuch-readelf "${tools[2]}" "$file"
	refused 'check-unit\.sh: OBJDUMP: no such program: .*/dir$' "${unit[@]}" "${tools[@]:0:2}" "$dir" "$file"
	refused 'check-unit\.sh: no such file: /nonexistent/rules\.sh$' bash tools/check-unit.sh /nonexistent/rules.sh kernel-lib/interface.txt "${tools[@]}" "$file"
	refused "check-unit\\.sh: not a rules file \\(comments and NAME='value' lines\\): kernel-lib/interface\\.txt$" bash tools/check-unit.sh kernel-lib/interface.txt "$rules" "${tools[@]}" "$file"
	refused 'deps\.sh: unknown option -x$' bash tools/deps.sh -x
	refused '^usage: \. tools/deps\.sh ' bash tools/deps.sh
	refused 'twice\.sh: ROUNDS is a whole number above 0, not: x$' bash tests/kernel-lib/twice.sh x true
	refused 'twice\.sh: ROUNDS is a whole number above 0, not: 0$' bash tests/kernel-lib/twice.sh 0 true
	refused 'check\.sh: no such directory: /nonexistent$' bash tests/consumer/check.sh /nonexistent - - cc
	refused 'check\.sh: not a configured build tree \(no CMakeCache\.txt\): ' bash tests/consumer/check.sh "$dir" - - cc
	refused 'check\.sh: no such toolchain file: /nonexistent\.cmake$' bash tests/consumer/check.sh "$cov" /nonexistent.cmake - cc
	refused 'check\.sh: no such archive: /nonexistent\.a$' bash tests/consumer/kbuild/check.sh /nonexistent.a "$dir" powerpc-linux-gnu qemu-ppc-static
	refused 'boot-verdict\.sh: no such file: /nonexistent$' bash tests/kernel/boot-verdict.sh /nonexistent
	refused 'fdt-seeds\.sh: .*theirs holds what this tool did not write \(notes\.txt\)' bash tests/kernel/fdt-seeds.sh "$theirs"
	holds "fdt-seeds.sh left a directory of another's alone" \
		"fdt-seeds.sh removed a directory it did not make" [ -e "$theirs/notes.txt" ]
	refused 'boot\.sh: no such file: /nonexistent\.elf$' bash kernel/boot.sh -f bamboo /nonexistent.elf
	refused 'boot\.sh: a directory, not a file: ' bash kernel/boot.sh bamboo "$dir"
	refused 'boot\.sh: no such file: /nonexistent\.dtb$' bash kernel/boot.sh -T /nonexistent.dtb bamboo "$file"
	# A name is the file's whole name, a newline it ends with included.
	refused 'boot\.sh: no such file: .*/file$' bash kernel/boot.sh bamboo "$file"$'\n'
	refused 'boot\.sh: no such file: .*/tree\.dtb$' bash kernel/boot.sh -T "$tree"$'\n' bamboo "$file"
	refused 'boot\.sh: -T takes a file, not an empty name$' bash kernel/boot.sh -T '' bamboo "$file"
	local boards
	boards=$(awk '$1 == "board" { print $2 }' kernel/boards.txt | paste -sd ' ' -)
	refused "boot\\.sh: no such board: nosuch \\($boards\\)\$" bash kernel/boot.sh nosuch "$file"
	refused 'boot\.sh: -t takes whole seconds, above 0: 0$' bash kernel/boot.sh -t 0 bamboo "$file"
	refused 'boot\.sh: -t takes whole seconds, above 0: 1m$' bash kernel/boot.sh -t 1m bamboo "$file"
	refused 'boot\.sh: -t takes at most 9 digits of seconds: 10000000000000$' \
		bash kernel/boot.sh -H -t 10000000000000 bamboo "$file"
	refused 'boot\.sh: -f and -H: a run fails or hangs, not both$' bash kernel/boot.sh -f -H bamboo "$file"
	refused '^usage: boot\.sh' bash kernel/boot.sh bamboo
	refused 'boot\.sh: -Q: no such program: /nonexistent$' bash kernel/boot.sh -Q /nonexistent bamboo "$file"
	refused 'boot\.sh: -e: not an extended regex: \( \(.*\)$' bash kernel/boot.sh -e '^ok' -e '(' bamboo "$file"
	refused 'boot\.sh: -E: a 0 byte in the command line, which cannot be passed: a\\000b$' bash kernel/boot.sh -E bamboo "$file" 'a\000b'
	refused 'boot\.sh: -E: a 0 byte in the command line, which cannot be passed: a\\0$' bash kernel/boot.sh -E bamboo "$file" 'a\0'
	refused 'boot\.sh: -E: \\c in the command line, which would end it there: quiet\\c root=/dev/vda1$' bash kernel/boot.sh -E bamboo "$file" 'quiet\c root=/dev/vda1'
	refused "boot\\.sh: -T: an empty file, which would leave QEMU's own tree in place: " bash kernel/boot.sh -T "$file" bamboo "$file"
	# Every program boot.sh needs, missing from PATH, named (not -Q where
	# none was given).
	local missing
	missing=$(path_without qemu-system-ppc)
	refused 'boot\.sh: no qemu-system-ppc on PATH \(Debian: qemu-system-ppc; -Q names another QEMU\)$' \
		env PATH="$missing" bash kernel/boot.sh bamboo "$file"
	missing=$(path_without dtc)
	refused "boot\\.sh: no dtc on PATH, which builds virtex-ml507's device tree \\(Debian: device-tree-compiler\\)$" \
		env PATH="$missing" bash kernel/boot.sh virtex-ml507 "$file"
	missing=$(path_without readelf)
	refused "boot\\.sh: no readelf on PATH, with which -T on virtex-ml507 finds the image's end \\(Debian: binutils\\)$" \
		env PATH="$missing" bash kernel/boot.sh -T "$tree" virtex-ml507 "$file"
	# An initrd on virtex-ml507 moves QEMU's tree past it, in every
	# spelling QEMU takes; a comma of a value (doubled) names no initrd.
	# QEMU reads a -readconfig file in pieces of 1023 bytes, a line longer
	# than that as more than one, and takes any blank isspace() takes.
	local config=$tmp/qemu.cfg blanks=$tmp/blanks.cfg long=$tmp/long.cfg spelling
	printf '[drive]\n  file = "x"\n[machine]\n  initrd = "%s"\n' "$file" >"$config"
	printf '[machine]\r\n\vinitrd\f=\r"%s"\n' "$file" >"$blanks"
	{ printf '[machine]\n#%01022d' 0; printf 'initrd = "%s"\n' "$file"; } >"$long"
	while IFS='|' read -r spelling; do
		local words=() word
		for word in $spelling; do words+=(-q "$word"); done
		refused "boot\\.sh: -T and an initrd on virtex-ml507 \\($spelling\\): QEMU puts its tree past the initrd" \
			bash kernel/boot.sh -T "$tree" "${words[@]}" virtex-ml507 "$file"
	done <<EOF
-initrd $file
--initrd $file
-machine initrd=$file
-M accel=tcg,initrd=$file
--machine dumpdtb=a,,b,initrd=$file
--M initrd=$file,,x
-readconfig $config
--readconfig $config
-readconfig $blanks
-readconfig $long
EOF
	# BOARD is QEMU's machine: an argument that sets its type is refused
	# (a first item without "=" in a -machine list, or type=; type in a
	# -readconfig file's [machine] section, not another's), and so is a
	# -readconfig that is no regular file, which would hang its reading.
	local types=$tmp/type.cfg fifo=$tmp/fifo.cfg
	printf '[drive]\n  type = "x"\n[machine]\n\ttype\v= "sam460ex"\n' >"$types"
	mkfifo "$fifo"
	while IFS='|' read -r spelling; do
		local words=() word
		for word in $spelling; do words+=(-q "$word"); done
		refused "boot\\.sh: $spelling.* sets QEMU's machine type, which BOARD gives \\(bamboo\\)$" \
			bash kernel/boot.sh "${words[@]}" bamboo "$file"
	done <<EOF
-M sam460ex
--M sam460ex
-machine mpc8544ds,accel=tcg
--machine accel=tcg,type=ppce500
-M dumpdtb=a,,b,type=none
-machine help
-readconfig $types
--readconfig $types
EOF
	refused 'boot\.sh: -readconfig: not a regular file, .*: .*/fifo\.cfg$' \
		timeout -k 1 10 bash kernel/boot.sh -T "$tree" -q -readconfig -q "$fifo" virtex-ml507 "$file"
	if [ -s "$CALLS" ]; then
		fail "work began on a usage error: $(paste -sd '|' "$CALLS")"
	else
		ok "no tool started anything on a usage error"
	fi
}

# -f expects a failure the kernel reports: its tally's last line with
# failures, or a fault line.  QEMU fails too when it never starts the
# kernel (an unknown processor model, an image it cannot load): no pass,
# not even where QEMU's own words on its standard error hold such a line.
case_boot_failure_needs_a_kernel_that_ran() {
	local empty=$tmp/empty.elf
	: >"$empty"
	expect 1 "boot\.sh: FAIL: exit status 1, but no kernel reported a failure.*unable to find CPU model 'nosuch'" \
		bash kernel/boot.sh -f -c nosuch bamboo "$empty"
	expect 1 "boot\.sh: FAIL: exit status 1, but no kernel reported a failure" \
		bash kernel/boot.sh -f -c $'nope\nfault: vector 7 (program) at 0x100' bamboo "$empty"
	expect 1 "boot\.sh: FAIL: exit status 1, but no kernel reported a failure.*could not load kernel" \
		bash kernel/boot.sh -f bamboo "$empty"
	expect 1 "boot\.sh: FAIL: exit status 1, but no kernel reported a failure" \
		bash kernel/boot.sh -f ppce500 "$empty"
	# What a kernel that ran says, through a stand-in: QEMU_SAYS, then
	# exit QEMU_EXIT.
	standin qemu-system-ppc 'printf "%b\n" "$QEMU_SAYS"; exit "$QEMU_EXIT"'
	local says rc f want regex
	while IFS='|' read -r says rc f want regex; do
		# shellcheck disable=SC2086 # f: no option, or one
		expect "$want" "$regex" env QEMU_SAYS="$says" QEMU_EXIT="$rc" \
			bash kernel/boot.sh $f bamboo "$empty"
	done <<'EOF'
ok   contract cases: 15 passed, 1 failed\n179 passed, 1 failed|1|-f|0|^boot\.sh: ok \(bamboo, exit status 1\)$
word 0  "zenkns.fault"\n\nfault: vector 13 (data TLB miss) at 0x1234, data address 0x10000000|1|-f|0|^boot\.sh: ok \(bamboo, exit status 1\)$
180 passed, 0 failed|1|-f|1|no kernel reported a failure
179 passed, 1 failed|0|-f|1|exit status 0 where a failure was expected
180 passed, 0 failed|0||0|^boot\.sh: ok \(bamboo, exit status 0\)$
179 passed, 1 failed|1||1|^boot\.sh: FAIL: exit status 1, last line: 179 passed, 1 failed$
EOF
}

# -E reads printf's escapes in the command line, and nothing else: a %
# stays a %.  Without -E the line goes to QEMU byte for byte.
case_boot_escapes_only() {
	local img=$tmp/img given want flag
	: >"$img"
	export APPEND_TO=$tmp/append
	standin qemu-system-ppc 'while [ $# -gt 0 ]; do
	[ "$1" != -append ] || printf "%s" "$2" >"$APPEND_TO"
	shift
done
echo "1 passed, 0 failed"'
	while IFS='|' read -r flag given want; do
		rm -f "$APPEND_TO"
		# (want: printf's format for the bytes QEMU must get.)
		# shellcheck disable=SC2059
		printf "$want" >"$tmp/want"
		# shellcheck disable=SC2086 # flag: no option, or one
		if ! bash kernel/boot.sh $flag bamboo "$img" "$given" >"$tmp/out" 2>&1; then
			fail "boot.sh $flag '$given': $(tail -n 1 "$tmp/out")"
		elif ! cmp -s "$tmp/want" "$APPEND_TO"; then
			fail "boot.sh $flag '$given': QEMU got '$(cat -v "$APPEND_TO" 2>/dev/null)', want '$(cat -v "$tmp/want")'"
		else
			ok "boot.sh $flag '$given': QEMU got '$(cat -v "$APPEND_TO")'"
		fi
	done <<'EOF'
-E|quiet 100% done|quiet 100%% done
-E|rate=%s%d %% %b|rate=%%s%%d %%%% %%b
-E|caf\303\251  \377=\200|caf\303\251  \377=\200
-E|C:\\new \x41|C:\\new A
-E|ends in a newline\n|ends in a newline\n
|quiet 100% done|quiet 100%% done
|caf\303\251 C:\new|caf\\303\\251 C:\\new
EOF
}

# QEMU's option lists split at commas: the copy of -T's tree, in a
# directory whose path holds one (TMPDIR), is passed with the comma
# doubled, and QEMU loads that very file (a file it cannot find stops it
# at once), where the tiny kernel finds it.  The image's path is no option
# list and stays as it is.  The tiny image loops, so the run is cut: -H.
case_boot_paths_with_commas() {
	local dir="$tmp/trees, all" img
	mkdir -p "$dir"
	img="$dir/loop,1.elf"
	tiny_image "$img"
	head -c 64 /dev/zero >"$dir/a,b.dtb"
	expect 0 '^boot\.sh: ok \(bamboo, cut after 3 s, as expected\)$' \
		env TMPDIR="$dir" bash kernel/boot.sh -H -t 3 -T "$dir/a,b.dtb" bamboo "$img"
	expect 0 '^boot\.sh: ok \(bamboo, cut after 3 s, as expected\)$' \
		bash kernel/boot.sh -H -t 3 bamboo "$img"
}

# -T: the run passes only where the kernel says it found its tree where
# boot.sh wrote it, and what was written is the tree and 64 KiB of 0
# bytes.  Through the fake QEMU, whose kernel finds its tree where QEMU
# puts its own: on virtex-ml507 16 KiB past the image's end (the tiny
# image's, 0x100004), rounded down to 8 KiB.  An image named -x is no
# option of readelf's; readelf's complaint of an image's empty DYNAMIC
# segment is not shown; an image without segments is refused.
case_boot_tree_where_the_kernel_finds_it() {
	local dir=$tmp/images tree=$tmp/tree.dtb empty=$tmp/empty.elf
	mkdir -p "$dir"
	tiny_image "$dir/-loop.elf"
	tiny_image "$dir/dynamic.elf" dynamic
	: >"$empty"
	printf 'a tree of %s' {1..9} >"$tree"
	{ cat "$tree"; head -c 65536 /dev/zero; } >"$tmp/padded"
	export LOADED=$tmp/loaded
	fake_qemu
	local at board image want regex rc
	while IFS='|' read -r at board image want regex; do
		rc=0
		(cd "$dir" && TREE_AT=$at bash "$root/kernel/boot.sh" -T "$tree" "$board" "$image") \
			>"$tmp/out" 2>&1 || rc=$?
		local run="boot.sh -T on $board, image $image, the kernel's tree at ${at:-(unsaid)}"
		if [ "$rc" -ne "$want" ] || ! grep -Eq -- "$regex" "$tmp/out"; then
			fail "$run: exit $rc, want $want and a line '$regex': $(tail -n 2 "$tmp/out" | paste -sd '|' -)"
			continue
		fi
		ok "$run: exit $rc, $(grep -Em 1 -- "$regex" "$tmp/out")"
		if grep -q '^readelf' "$tmp/out"; then
			fail "$run: readelf's words shown: $(grep '^readelf' "$tmp/out" | paste -sd '|' -)"
		fi
		[ "$want" -eq 0 ] || continue
		holds "$run: the tree written at $at" \
			"$run: the tree written at $(cat "$LOADED.at" 2>/dev/null), where the kernel does not look" \
			[ "$(cat "$LOADED.at" 2>/dev/null)" = "$at" ]
		holds "$run: what was written: the tree and 64 KiB of 0 bytes" \
			"$run: what was written is not the tree and 64 KiB of 0 bytes ($(wc -c <"$LOADED" 2>/dev/null) bytes)" \
			cmp -s "$tmp/padded" "$LOADED"
	done <<'EOF'
0x104000|virtex-ml507|-loop.elf|0|^boot\.sh: ok \(virtex-ml507, exit status 0\)$
0x104000|virtex-ml507|dynamic.elf|0|^boot\.sh: ok \(virtex-ml507, exit status 0\)$
0x1800000|bamboo|-loop.elf|0|^boot\.sh: ok \(bamboo, exit status 0\)$
0x1900000|ppce500|-loop.elf|0|^boot\.sh: ok \(ppce500, exit status 0\)$
0x2000000|bamboo|-loop.elf|1|^boot\.sh: FAIL: -T: the kernel found its device tree at 0x2000000, not at 0x1800000, where .*/tree\.dtb was written$
0x100000|virtex-ml507|-loop.elf|1|^boot\.sh: FAIL: -T: the kernel found its device tree at 0x100000, not at 0x104000, where
|ppce500|-loop.elf|1|^boot\.sh: FAIL: -T: the kernel never said where it found its device tree \(.*/tree\.dtb, written at 0x1900000\)$
EOF
	expect 2 "^boot\\.sh: -T on virtex-ml507: readelf finds no loadable segment in $empty: " \
		bash kernel/boot.sh -T "$tree" virtex-ml507 "$empty"
	# Only the kernel's word counts, not a line of QEMU's standard error.
	expect 1 '^boot\.sh: FAIL: -T: the kernel never said where it found its device tree' \
		env TREE_AT=0x1800000 TREE_FD=2 bash kernel/boot.sh -T "$tree" bamboo "$dir/dynamic.elf"
	# The names as given, a newline they end with included, beside files
	# named without it.
	local nl=$'\n'
	rm -f "$LOADED" "$LOADED.kernel"
	cp "$dir/dynamic.elf" "$dir/image.elf$nl"
	printf 'the other tree' >"$tree$nl"
	{ cat "$tree$nl"; head -c 65536 /dev/zero; } >"$tmp/padded"
	expect 0 '^boot\.sh: ok \(bamboo, exit status 0\)$' \
		env TREE_AT=0x1800000 bash kernel/boot.sh -T "$tree$nl" bamboo "$dir/image.elf$nl"
	holds "the tree whose name ends in a newline written" \
		"another tree written: $(head -c 20 "$LOADED" 2>/dev/null | cat -v)" cmp -s "$tmp/padded" "$LOADED"
	holds "the image whose name ends in a newline booted" \
		"QEMU booted '$(cat -v "$LOADED.kernel" 2>/dev/null)'" [ "$(cat "$LOADED.kernel"; echo .)" = "$dir/image.elf$nl." ]
	# With an initrd, which QEMU puts 1 MiB past bamboo's tree: TREE's 0
	# bytes stop short of it, and a TREE that would reach it is refused.
	local initrd=$tmp/initrd
	: >"$initrd"
	head -c $((0x100000 - 100)) /dev/zero | tr '\0' t >"$tree"
	{ cat "$tree"; head -c 100 /dev/zero; } >"$tmp/padded"
	expect 0 '^boot\.sh: ok \(bamboo, exit status 0\)$' \
		env TREE_AT=0x1800000 bash kernel/boot.sh -T "$tree" -q -initrd -q "$initrd" bamboo "$dir/dynamic.elf"
	holds "with an initrd, the tree's 0 bytes stop at QEMU's initrd" \
		"with an initrd, $(wc -c <"$LOADED") bytes written from 0x1800000, past QEMU's initrd at 0x1900000" \
		cmp -s "$tmp/padded" "$LOADED"
	head -c $((0x100000 + 1)) /dev/zero | tr '\0' t >"$tree"
	expect 2 '^boot\.sh: -T: 1048577 bytes at 0x1800000, which run into the initrd QEMU puts at 0x1900000 on bamboo: ' \
		env TREE_AT=0x1800000 bash kernel/boot.sh -T "$tree" -q -initrd -q "$initrd" bamboo "$dir/dynamic.elf"
}

# CTRL-C (SIGINT to boot.sh's process group, which what timeout runs has
# left) and SIGTERM (to boot.sh alone) end the run in every phase that
# waits: the read of a FIFO that -T names, dtc, readelf, QEMU.  boot.sh
# passes the signal on, ends with 130 or 143 once what it ran has, says
# so, and leaves no process behind.  Its limit, 20 s, only bounds how long
# a boot.sh that does not pass it on runs (and fails, with 1).
case_boot_signals_end_every_phase() {
	local img=$tmp/img fifo=$tmp/fifo tree=$tmp/tree.dtb marks=$tmp/marks
	tiny_image "$img"
	mkfifo "$fifo"
	printf 'a tree' >"$tree"
	export MARKS=$marks
	local waits
	waits=$(cat <<'EOF'
name=${0##*/}
trap 'echo "$name got INT" >>"$MARKS"; exit 1' INT
trap 'echo "$name got TERM" >>"$MARKS"; exit 1' TERM
echo "started $name" >>"$MARKS"
while :; do sleep 0.1; done
EOF
	)
	local phase board options words doing sig pid writer left
	while IFS='|' read -r phase board options doing; do
		for sig in INT TERM; do
			rm -f "$tmp/bin/"{dtc,readelf,qemu-system-ppc}
			: >"$marks"
			writer=
			if [ "$phase" = read ]; then
				# Holds the FIFO open, and writes nothing.
				(exec 4>"$fifo" && echo "started read" >>"$marks" && exec sleep 60) &
				writer=$!
			else
				standin "$phase" "$waits"
			fi
			[ "$phase" = qemu-system-ppc ] || fake_qemu
			# Job control: boot.sh in a process group of its own, as
			# a terminal's foreground job, whose SIGINT is not ignored.
			set -m
			words=${options//TREE/$tree}
			# shellcheck disable=SC2086 # options: words of their own
			bash kernel/boot.sh -t 20 ${words//FIFO/$fifo} "$board" "$img" >"$tmp/out" 2>&1 &
			pid=$!
			set +m
			local run="SIG$sig while boot.sh waits for $phase"
			if ! wait_for "$marks" "^started $phase$"; then
				fail "$run: $phase never started: $(tail -n 2 "$tmp/out" | paste -sd '|' -)"
				kill -- "-$pid" 2>/dev/null || true
				continue
			fi
			if [ "$sig" = INT ]; then kill -INT -- "-$pid"; else kill -TERM "$pid"; fi
			ends_by_signal "$run" "$sig" "$pid" \
				-qxF "boot.sh: interrupted (SIG$sig): ${doing//FIFO/$fifo} stopped, the run not judged"
			if [ "$phase" != read ]; then
				holds "$run: $phase got the signal" "$run: $phase never got it: $(paste -sd ' ' "$marks")" \
					grep -qx "$phase got $sig" "$marks"
			fi
			left=$(left_behind)
			holds "$run: nothing left running" "$run: left running: $left" [ -z "$left" ]
			# (What a failing boot.sh left, ended here, by its pid.)
			# shellcheck disable=SC2046 # pids
			kill ${writer:+"$writer"} $(cut -d: -f1 <<<"$left") 2>/dev/null || true
		done
	done <<'EOF'
read|bamboo|-T FIFO|the read of FIFO
dtc|virtex-ml507||dtc
readelf|virtex-ml507|-T TREE|readelf
qemu-system-ppc|bamboo||QEMU
EOF
}

# One time limit for the whole run: a tree that takes 2 s to come through
# a FIFO leaves QEMU at most 1 s of -t 3.  (A stand-in timeout, which
# runs the real one, notes what each is given.)
case_boot_one_time_limit() {
	local img=$tmp/img fifo=$tmp/fifo writer given
	: >"$img"
	mkfifo "$fifo"
	standin timeout "exec $(printf '%q' "$(command -v timeout)") \"\$@\""
	standin qemu-system-ppc 'while :; do sleep 0.1; done'
	(exec 4>"$fifo" && sleep 2 && printf 'a tree' >&4) &
	writer=$!
	expect 1 '^boot\.sh: FAIL: no end after 3 s$' bash kernel/boot.sh -t 3 -T "$fifo" bamboo "$img"
	wait "$writer" || true
	given=$(sed -n 's/^timeout -k 2 \([0-9.]*\) qemu-system-ppc .*/\1/p' "$CALLS")
	holds "QEMU was given what was left of the limit: $given s" \
		"QEMU was given ${given:-no time limit} s, after 2 s of the 3 spent on the tree" \
		awk -v s="$given" 'BEGIN { exit !(s != "" && s <= 1) }'
	# A QEMU that ignores SIGTERM is killed 2 s after the limit, and the
	# run fails, saying so, with -H too.  (The outer timeout only bounds
	# a boot.sh that waits for it for ever; what is left, killed here.)
	standin qemu-system-ppc 'trap "" TERM; while :; do sleep 0.1; done'
	local h left
	for h in '' -H; do
		expect 1 "^boot\\.sh: FAIL: .*2 s.*: QEMU did not end on SIGTERM, and was killed 2 s later$" \
			timeout -k 1 20 bash kernel/boot.sh ${h:+"$h"} -t 2 bamboo "$img"
		left=$(left_behind)
		holds "boot.sh ${h:+$h }-t 2, QEMU deaf to SIGTERM: nothing left running" "left running: $left" [ -z "$left" ]
		# shellcheck disable=SC2046 # pids
		kill -KILL $(cut -d: -f1 <<<"$left") 2>/dev/null || true
	done
}

# interrupted SCRIPT: run tools/SCRIPT in $tmp/tree, in a process group
# of its own, and CTRL-C it once the stand-in ctest has started (it marks
# $MARKS); the caller's rc is its status.  Fails, and returns 1, when the
# stand-in never starts.
interrupted() {
	local pid
	set -m
	(cd "$tmp/tree" && ZENKNS_NO_INSTALL=1 exec bash "tools/$1") >"$tmp/out" 2>&1 &
	pid=$!
	set +m
	if ! wait_for "$MARKS" '^started$'; then
		fail "the stand-in ctest never started: $(tail -n 3 "$tmp/out" | paste -sd '|' -)"
		kill -- "-$pid" 2>/dev/null || true
		return 1
	fi
	kill -INT -- "-$pid"
	wait "$pid" || rc=$?
}

# CTRL-C in build.sh's unit check (ctest, which ends with its own status,
# 8, on SIGINT): build.sh ends at once with the interrupt's status and
# says so.
case_build_interrupted() {
	local tree=$tmp/tree marks=$tmp/marks rc=0
	copy_tree "$tree"
	export MARKS=$marks
	standin cmake 'case "$*" in
"--preset ppc32") mkdir -p build/ppc32 && : >build/ppc32/CMakeCache.txt ;;
esac'
	standin ctest 'trap "echo \"Errors while running CTest\"; exit 8" INT
echo started >>"$MARKS"
while :; do sleep 0.1; done'
	interrupted build.sh || return
	holds "build.sh ends with 130 on CTRL-C" \
		"build.sh ends with $rc on CTRL-C, want 130: $(tail -n 1 "$tmp/out")" [ "$rc" -eq 130 ]
	holds "build.sh says it was interrupted" "build.sh says: $(tail -n 1 "$tmp/out")" \
		grep -q '^build\.sh: interrupted (SIGINT): the build stopped before its end$' "$tmp/out"
}

# CTRL-C in test.sh during the second preset's tests (ctest, 8 on SIGINT):
# test.sh ends at once with the interrupt's status, says so, and names the
# preset it stopped in and the one that passed before it.  The stand-in
# cmake runs the preset files' reading (cmake -P) for real.
case_test_interrupted() {
	local tree=$tmp/tree marks=$tmp/marks rc=0 presets
	copy_tree "$tree"
	export MARKS=$marks
	mapfile -t presets < <(cmake -DFILE="$root/CMakePresets.json" -P "$root/tools/presets.cmake")
	cat >"$tmp/bin/cmake" <<EOF
#!/usr/bin/env bash
for a; do [ "\$a" != -P ] || exec $(printf '%q' "$real_cmake") "\$@"; done
EOF
	chmod +x "$tmp/bin/cmake"
	standin ctest 'case " $* " in *" build/'"${presets[0]}"' "*) exit 0 ;; esac
trap "echo \"Errors while running CTest\"; exit 8" INT
echo started >>"$MARKS"
while :; do sleep 0.1; done'
	interrupted test.sh || return
	holds "test.sh ends with 130 on CTRL-C" \
		"test.sh ends with $rc on CTRL-C, want 130: $(tail -n 1 "$tmp/out")" [ "$rc" -eq 130 ]
	holds "test.sh says it was interrupted" "test.sh says: $(tail -n 2 "$tmp/out" | paste -sd '|' -)" \
		grep -q '^test\.sh: interrupted (SIGINT): the tests stopped before their end$' "$tmp/out"
	holds "test.sh names where it stopped and what passed before" \
		"test.sh says: $(tail -n 2 "$tmp/out" | paste -sd '|' -)" \
		grep -qxF "== interrupted in ${presets[1]}; passed before it: ${presets[0]}" "$tmp/out"
	holds "test.sh does not call the interrupt a failure" "test.sh says: $(grep FAILED "$tmp/out")" \
		bash -c '! grep -q FAILED "$1"' _ "$tmp/out"
}

# test.sh runs ctest as many at a time as its caller's
# CTEST_PARALLEL_LEVEL says, for every preset and port; without one, as
# many as there are cores for the presets.  Stand-ins: cmake, which reads
# the preset files for real (cmake -P), and ctest, which notes the level.
case_test_keeps_the_callers_parallel_level() {
	local tree=$tmp/tree level levels want
	copy_tree "$tree"
	cat >"$tmp/bin/cmake" <<EOF
#!/usr/bin/env bash
for a; do [ "\$a" != -P ] || exec $(printf '%q' "$real_cmake") "\$@"; done
EOF
	chmod +x "$tmp/bin/cmake"
	standin ctest 'echo "level ${CTEST_PARALLEL_LEVEL-unset}" >>"$CALLS"'
	for level in 3 ''; do
		: >"$CALLS"
		want=${level:-$(nproc)}
		if ! (cd "$tree" && CTEST_PARALLEL_LEVEL=$level ZENKNS_NO_INSTALL=1 bash tools/test.sh) \
			>"$tmp/out" 2>&1; then
			fail "test.sh with CTEST_PARALLEL_LEVEL='$level': $(tail -n 3 "$tmp/out" | paste -sd '|' -)"
			continue
		fi
		if [ -n "$level" ]; then
			levels=$(sed -n 's/^level //p' "$CALLS" | sort -u | paste -sd ' ' -)
		else
			levels=$(sed -n 's/^level //p' "$CALLS" | head -n 1)
		fi
		holds "test.sh with CTEST_PARALLEL_LEVEL='$level': ctest at $want at a time" \
			"test.sh with CTEST_PARALLEL_LEVEL='$level': ctest at ${levels:-none} at a time, want $want" \
			[ "$levels" = "$want" ]
	done
}

# Two build.sh at once in one tree: the second waits for the first, their
# steps never overlap, and build/build.log is one run's whole output, no
# NUL bytes in it.  The stand-in cmake of the first run holds its first
# step until the second has either said it waits or begun a step of its
# own.
case_build_runs_one_at_a_time() {
	local tree=$tmp/tree ctl=$tmp/ctl a b i rc_a=0 rc_b=0
	copy_tree "$tree"
	mkdir -p "$ctl"
	export CTL=$ctl
	standin cmake 'echo "enter $RUN" >>"$CALLS"
case "$*" in
"--preset ppc32")
	mkdir -p build/ppc32 && : >build/ppc32/CMakeCache.txt
	if [ -e "$CTL/hold" ] && mkdir "$CTL/held" 2>/dev/null; then
		for ((i = 0; i < 600; i++)); do [ -e "$CTL/release" ] && break; sleep 0.1; done
	fi ;;
--build*) mkdir -p build/ppc32/kernel && : >build/ppc32/kernel/kernel.elf ;;
esac
for ((i = 1; i <= 2000; i++)); do echo "run $RUN: cmake $*: line $i"; done
echo "leave $RUN" >>"$CALLS"'
	standin ctest 'echo "enter $RUN" >>"$CALLS"; echo "1: ok    the stand-in check"; echo "leave $RUN" >>"$CALLS"'
	standin qemu-system-ppc 'echo "1 passed, 0 failed"'
	touch "$ctl/hold"
	(cd "$tree" && RUN=A ZENKNS_NO_INSTALL=1 bash tools/build.sh) >"$tmp/a.out" 2>&1 &
	a=$!
	for ((i = 0; i < 600; i++)); do [ -d "$ctl/held" ] && break; sleep 0.1; done
	(cd "$tree" && RUN=B ZENKNS_NO_INSTALL=1 bash tools/build.sh) >"$tmp/b.out" 2>&1 &
	b=$!
	for ((i = 0; i < 600; i++)); do
		grep -q 'waiting for' "$tmp/b.out" && break
		grep -q '^enter B$' "$CALLS" && break
		sleep 0.1
	done
	touch "$ctl/release"
	wait "$a" || rc_a=$?
	wait "$b" || rc_b=$?
	holds "both runs pass" \
		"the runs exit $rc_a and $rc_b: $(tail -n 2 "$tmp/a.out" "$tmp/b.out" | paste -sd '|' -)" \
		[ "$rc_a.$rc_b" = 0.0 ]
	holds "the second run says it waits for the first" \
		"the second run does not say it waits: $(head -n 2 "$tmp/b.out" | paste -sd '|' -)" \
		grep -q '^build\.sh: waiting for build\.sh (pid [0-9]*) to end: one build in this tree at a time (build/\.lock)$' "$tmp/b.out"
	local overlap
	overlap=$(awk '$1 == "enter" { if (cur != "") { print cur " and " $2; exit } cur = $2 }
		$1 == "leave" { cur = "" }' "$CALLS")
	holds "no step of one run while a step of the other runs" \
		"steps of runs $overlap overlap: $(paste -sd ' ' "$CALLS")" [ -z "$overlap" ]
	local log=$tree/build/build.log
	if [ ! -f "$log" ]; then
		fail "no build/build.log"
	elif [ "$(tr -d '\000' <"$log" | wc -c)" -ne "$(wc -c <"$log")" ]; then
		fail "build/build.log holds NUL bytes"
	elif grep -q '^run A:' "$log" || ! grep -q '^run B: cmake --build .*: line 2000$' "$log" ||
		! grep -q '^run B: cmake --preset ppc32: line 1$' "$log"; then
		fail "build/build.log is not the whole output of the last run: $(cut -c1-30 "$log" | uniq -c | head -n 4 | paste -sd '|' -)"
	else
		ok "build/build.log: the last run's whole output, no NUL bytes"
	fi
	local left
	left=$(cd "$tree/build" && find . -maxdepth 1 -name 'build.log.*')
	holds "no temporary logs left behind" "temporary logs left: $left" [ -z "$left" ]
}

# The README's first command on a fresh checkout at an awkward path: it
# passes, and its normal output holds no note asking the user to do what
# it then does itself (build first, configure first).
case_build_from_a_fresh_awkward_checkout() {
	local src="$tmp/a user's dir (ü) [1], {x}/proj" rc=0
	copy_tree "$src"
	(cd "$src" && ZENKNS_NO_INSTALL=1 bash tools/build.sh) >"$tmp/out" 2>&1 || rc=$?
	holds "build.sh passes from $src" \
		"build.sh exits $rc from $src: $(tail -n 30 "$tmp/out")" [ "$rc" -eq 0 ]
	local notes
	notes=$(grep -Ei '^(note|hint|warning)|build first|configure first|run .* first' "$tmp/out" || true)
	holds "no note in build.sh's output" "build.sh's output asks for what it does: $notes" \
		[ -z "$notes" ]
	holds "it shows the unit's check" "its output lacks the unit's check" \
		grep -q '^ok    every global symbol carries zenkns_$' "$tmp/out"
	holds "it ends with the kernel's boot" "its last line: $(tail -n 1 "$tmp/out")" \
		[ "$(tail -n 1 "$tmp/out")" = "boot.sh: ok (bamboo, exit status 0)" ]
}

# .ci/run: the README's test command from a fresh clone of the commit at
# a path with blanks, an apostrophe, parentheses, brackets, a comma and
# non-ASCII letters, which it names; it fails when the tests fail.  A stand-in
# tools/test.sh, committed in a repository of its own, records where it
# ran and passes or fails as told.
case_ci_run_clones_to_an_awkward_path() {
	local repo=$tmp/repo record=$tmp/record rc head
	copy_tree "$repo"
	cat >"$repo/tools/test.sh" <<'EOF'
#!/usr/bin/env bash
{ pwd; git rev-parse HEAD; } >"$CI_RECORD"
exit "$CI_STATUS"
EOF
	git -C "$repo" init -q
	git -C "$repo" add -A
	git -C "$repo" -c user.name=t -c user.email=t@example.invalid commit -qm fixture
	head=$(git -C "$repo" rev-parse HEAD)
	mkdir -p "$tmp/t"
	local status
	for status in 0 3; do
		rm -f "$record"
		rc=0
		CI_RECORD=$record CI_STATUS=$status TMPDIR=$tmp/t ZENKNS_NO_INSTALL=1 \
			bash "$repo/.ci/run" >"$tmp/out" 2>&1 || rc=$?
		if [ ! -s "$record" ]; then
			fail ".ci/run (tests exit $status): tools/test.sh never ran: $(tail -n 2 "$tmp/out" | paste -sd '|' -)"
			continue
		fi
		local where ran
		where=$(sed -n 1p "$record") ran=$(sed -n 2p "$record")
		holds ".ci/run exits $rc when the tests exit $status" \
			".ci/run exits $rc when the tests exit $status" [ "$rc" -eq "$status" ]
		if [ "$where" = "$repo" ] || [ "$ran" != "$head" ]; then
			fail ".ci/run ran the tests in $where at $ran, not in a clone of $head"
		else
			ok ".ci/run ran the tests in a clone of the commit"
		fi
		local char missing=
		for char in ' ' "'" '(' ')' '[' ']' ',' 'ü'; do
			case ${where#"$tmp"} in *"$char"*) ;; *) missing+="[$char]" ;; esac
		done
		holds "the clone's path holds blanks, an apostrophe, parentheses, brackets, a comma and ü: $where" \
			"the clone's path lacks $missing: $where" [ -z "$missing" ]
		holds ".ci/run names the clone" ".ci/run does not say where the clone is" \
			grep -qF -- "$where" "$tmp/out"
		if [ "$status" -ne 0 ]; then
			holds "the clone of a failed run is kept" "the clone of a failed run is gone" \
				[ -d "$where" ]
		fi
	done
}

# A path CMake cannot take, refused at configure with the reason before
# the build fails far from it: a ";" (its list separator) in the source or
# the build tree's path; a double quote or a newline in either (CMake's
# compiler checks and Ninja's files break); a "#" in the build tree's (no
# custom command's output may hold one); where the unit's compiler is clang, a "=" in
# either (clang splits the unit's prefix maps at their first "="); with
# coverage, a "%" in the build tree's (the profiles' file pattern).
case_configure_refuses_paths_cmake_cannot_take() {
	local good=$tmp/good
	copy_tree "$good"
	copy_tree "$tmp/a;b/src"
	expect 1 "The source tree's path holds a \";\", CMake's list separator" \
		cmake -S "$tmp/a;b/src" -B "$tmp/build"
	expect 1 "The build tree's path holds a \";\", CMake's list separator" \
		cmake -S "$good" -B "$tmp/x;y"
	expect 1 "The build tree's path holds a \"#\", which CMake refuses" \
		cmake -S "$good" -B "$tmp/x#y"
	expect 1 "The build tree's path holds a double quote or a newline" \
		cmake -S "$good" -B "$tmp/x\"y"
	expect 1 "The build tree's path holds a double quote or a newline" \
		cmake -S "$good" -B "$tmp/x"$'\n'"y"
	copy_tree "$tmp/a\"b/src"
	expect 1 "The source tree's path holds a double quote or a newline" \
		cmake -S "$tmp/a\"b/src" -B "$tmp/build-dq"
	copy_tree "$tmp/a=b/src"
	local clang=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
	expect 1 "The source tree's path holds a \"=\": clang, the unit's compiler" \
		cmake -S "$tmp/a=b/src" -B "$tmp/build-clang" "${clang[@]}"
	expect 1 "The build tree's path holds a \"=\": clang, the unit's compiler" \
		cmake -S "$good" -B "$tmp/x=y" "${clang[@]}"
	expect 1 "The build tree's path holds a \"%\", which the profile runtime reads" \
		cmake -S "$good" -B "$tmp/cov 100%" "${clang[@]}" -DZENKNS_COVERAGE=ON -DZENKNS_CHECK=OFF
	# And where the kernel is built, a "$" (its link line takes the path).
	copy_tree "$tmp/a\$b/src"
	expect 1 "The source tree's path holds a \"\\$\", which CMake mangles on the kernel's" \
		cmake -S "$tmp/a\$b/src" -B "$tmp/build-ppc32" -G Ninja -DZENKNS_TARGET=ppc32 \
		-DCMAKE_TOOLCHAIN_FILE="$root/cmake/cross-linux-gnu.cmake"
}

# The demo's tests that run it through sh -c, with the target's emulator
# at a path that sh would split or expand as script text: a ppc32 build of
# this tree into a directory of the case's own.
case_demo_tests_take_any_emulator_path() {
	local emu="$tmp/emulator's dir (1) \$HOME & co"
	mkdir -p "$emu"
	ln -s "$(command -v qemu-ppc-static)" "$emu/qemu-ppc-static"
	if ! cmake --preset ppc32 -S "$root" -B "$tmp/b" -DZENKNS_QEMU_PROGRAM="$emu/qemu-ppc-static" \
		>"$tmp/log" 2>&1 || ! cmake --build "$tmp/b" --target zenkns_tokenize >>"$tmp/log" 2>&1; then
		fail "the ppc32 build: $(tail -n 5 "$tmp/log" | paste -sd '|' -)"
		return
	fi
	local test_name
	for test_name in demo_stdin demo_write_error; do
		holds "$test_name runs the demo through $emu/qemu-ppc-static" \
			"$test_name: $(ctest --test-dir "$tmp/b" -R "^$test_name\$" --output-on-failure 2>&1 | grep -E 'Failed|Regex|not found' | head -n 3 | paste -sd '|' -)" \
			ctest --test-dir "$tmp/b" -R "^$test_name\$" --no-tests=error -Q
	done
}

# check-unit.sh on the build's archive (ZENKNS_ARCHIVE and ZENKNS_RULES,
# which the test sets; the host preset's by default), through a readelf
# whose every answer goes on for many lines after what the rules look
# for: a match found early must still count.  (printf into grep -q under
# pipefail does not: grep ends at the match, printf's next line meets
# SIGPIPE, and the pipeline fails; the long answer makes that race a
# certainty.)
case_unit_check_reads_long_tool_output() {
	local archive=${ZENKNS_ARCHIVE:-$root/build/host/kernel-lib/libzenkns.a}
	local rules=${ZENKNS_RULES:-$root/build/host/rules/x86_64.sh}
	if [ ! -f "$archive" ] || [ ! -f "$rules" ]; then
		fail "no archive $archive or rules $rules to check"
		return
	fi
	cat >"$tmp/bin/readelf" <<EOF
#!/usr/bin/env bash
$(printf '%q' "$(command -v readelf)") "\$@" || exit
for ((i = 0; i < 20000; i++)); do echo "  (a long answer)"; done
EOF
	chmod +x "$tmp/bin/readelf"
	local out
	out=$(bash tools/check-unit.sh "$rules" kernel-lib/interface.txt \
		nm "$tmp/bin/readelf" objdump "$archive" 2>&1 || true)
	local line
	for line in 'ok    ELF class: ELF64' 'ok    debug records name: strsep kern_assert'; do
		holds "$line" "no line '$line': $(grep '^FAIL' <<<"$out" | paste -sd '|' -)" \
			grep -qxF -- "$line" <<<"$out"
	done
}

# A target is its row: a port stating armhf's facts under another name
# gets armhf's tests, and they pass, with no other file touched; a row
# with a mistake (a wrong machine) is refused at configure as the row's,
# not blamed on ZENKNS_TARGET_FLAGS, of which there are none.
case_target_rows_alone() {
	local tree=$tmp/tree rc=0
	copy_tree "$tree"
	mv "$tree/cmake/targets/armhf.cmake" "$tree/cmake/targets/armv7.cmake"
	sed -i 's/^set(t_machine PowerPC)$/set(t_machine MIPS)/' "$tree/cmake/targets/ppc32.cmake"
	if ! cmake -S "$tree" -B "$tmp/armv7" -G Ninja -DZENKNS_TARGET=armv7 \
		-DCMAKE_TOOLCHAIN_FILE="$tree/cmake/cross-linux-gnu.cmake" \
		-DZENKNS_DEMO=OFF -DZENKNS_BENCH=OFF >"$tmp/log" 2>&1 ||
		! cmake --build "$tmp/armv7" --target zenkns_unit_check_fixtures >>"$tmp/log" 2>&1; then
		fail "the armv7 row's build: $(tail -n 5 "$tmp/log" | paste -sd '|' -)"
	else
		ctest --test-dir "$tmp/armv7" -R '^unit_check_rejects_float' --no-tests=error \
			>"$tmp/ctest" 2>&1 || rc=$?
		holds "armhf's facts under another row's name: its float fixtures' tests pass ($(grep -c 'Passed' "$tmp/ctest"))" \
			"a row under another name needs more than its file: $(grep -E 'Failed|No tests' "$tmp/ctest" | paste -sd '|' -)" \
			[ "$rc" -eq 0 ]
	fi
	# (CMake wraps the message at blanks: its second line.)
	expect 1 "^  it fails the object check by row ppc32's rules \(cmake/targets/ppc32\.cmake\):$" \
		cmake -S "$tree" -B "$tmp/ppc32" -G Ninja -DZENKNS_TARGET=ppc32 \
		-DCMAKE_TOOLCHAIN_FILE="$tree/cmake/cross-linux-gnu.cmake"
}

# count.sh gives figures only from workloads that ran and were counted:
# an emulator that runs nothing, a workload that fails or prints no count,
# a run that traces none of the unit's instructions, workloads that do
# not tell the costs apart, each fail, with --against as with --check.
# Stand-ins: nm and objdump of a unit of one function, and a QEMU that
# lists the workloads of QEMU_WORKLOADS ("NAME CALLS BYTES COMPARISONS
# TRACED;..."), prints each one's counts and traces as many instructions.
case_count_needs_a_run() {
	local file=$tmp/file limits=(11.6 3 5 244)
	: >"$file"
	standin nm 'case "$*" in
*--defined-only*) echo "00000000 T zenkns_strsep" ;;
*) echo "10000000 00000040 T zenkns_strsep" ;;
esac'
	standin objdump ':'
	standin qemu 'log=/dev/null
while [ $# -gt 2 ]; do [ "$1" != -D ] || log=$2; shift; done
IFS=";" read -ra rows <<<"$QEMU_WORKLOADS"
for r in "${rows[@]}"; do
	read -r name c b k n <<<"$r"
	if [ "$2" = list ] && [ "$name" != null ]; then echo "$name"
	elif [ "$2" = "$name" ]; then
		echo "$name $c $b $k"
		for ((i = 0; i < n; i++)); do echo "Trace 0: 0x10000000"; done >"$log"
	fi
done
[ -z "$QEMU_FAILS" ] || [ "$2" != "$QEMU_FAILS" ] || exit 1'
	local fine="a 1 1 1 16;b 2 5 3 42;c 1 9 4 44;null 1 0 0 7"
	local work hold fails regex want
	while IFS='|' read -r work fails hold want regex; do
		expect "$want" "$regex" env QEMU_WORKLOADS="$work" QEMU_FAILS="$fails" \
			bash bench/count/count.sh --program "$file" --archive "$file" \
			--nm nm --objdump objdump --qemu qemu "$hold" "${limits[@]}"
	done <<EOF
$fine||--check|0|^ok    within 11.6 per call
$fine|list|--check|1|^FAIL  the workloads did not run under qemu \(exit 1\)$
$fine|b|--against|1|^FAIL  workload b did not run under qemu \(exit 1\)$
a 1 1 1 20;b x 5 3 54;c 1 9 4 52;null 1 0 0 7||--against|1|^FAIL  workload b under qemu gives no count: 'b x 5 3', 54 instructions
a 1 1 1 20;b 2 5 3 0;c 1 9 4 52;null 1 0 0 7||--check|1|^FAIL  workload b under qemu gives no count: 'b 2 5 3', 0 instructions of the unit traced$
$fine|null|--against|1|^FAIL  workload null did not run under qemu
a 1 1 1 20;null 1 0 0 7||--against|1|^FAIL  1 workloads, which do not tell the costs per call, byte and comparison apart$
EOF
}

# The registry's readers read it alike: CMake's (cmake/zenknsBoards.cmake),
# boot.sh's and fdtwrite.py's, each in a copy of the tree's files whose
# registry a row changes: a comment of letters beyond ASCII and of the
# characters CMake's lists take for their own ("[", "]", ";", "\"); a tab
# after "board", blanks and a tab before it.  Each gives the boards (and
# CMake's and fdtwrite.py's their facts) of the registry as it is.  A
# board, or a processor model, listed twice is refused by CMake's, named.
case_registry_readers_agree() {
	local r=$tmp/r file=$tmp/file path
	for path in kernel/boards.txt kernel/boot.sh tools/lib.sh cmake/zenknsBoards.cmake tests/kernel/fdtwrite.py; do
		mkdir -p "$r/${path%/*}"
		cp "$path" "$r/$path"
	done
	: >"$file"
	cat >"$tmp/read.cmake" <<'EOF'
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${ROOT})
include(${ROOT}/cmake/zenknsBoards.cmake)
zenkns_read_boards()
foreach(b IN LISTS all_boards)
	list(JOIN compatible_${b} / c)
	message("${b} ${family_${b}} ${tree_at_${b}} ${failure_${b}} ${smp_${b}} ${qemu_tree_${b}} ${c} ${initrd_at_${b}}")
endforeach()
EOF
	local want names what program refusal got rc
	want=$(awk '$1 == "board" { $1 = ""; print substr($0, 2) }' kernel/boards.txt)
	names=$(cut -d ' ' -f 1 <<<"$want" | paste -sd ' ' -)
	while IFS='|' read -r what program refusal; do
		awk "$program" kernel/boards.txt >"$r/kernel/boards.txt"
		rc=0
		got=$(cmake -DROOT="$r" -P "$tmp/read.cmake" 2>&1) || rc=$?
		if [ -n "$refusal" ]; then
			# (CMake wraps the message at blanks.)
			got=$(tr -s ' \n' '  ' <<<"$got")
			if [ "$rc" -ne 0 ] && grep -Eq -- "$refusal" <<<"$got"; then
				ok "$what: refused by CMake's reader, named"
			else
				fail "$what: CMake's reader exits $rc: $got"
			fi
			continue
		fi
		holds "$what: CMake's reader gives the registry's boards and facts" \
			"$what: CMake's reader exits $rc and gives: $(paste -sd '|' <<<"$got")" [ "$rc.$got" = "0.$want" ]
		got=$({ bash "$r/kernel/boot.sh" nosuch "$file" 2>&1 || true; } |
			sed -n 's/^boot\.sh: no such board: nosuch (\(.*\))$/\1/p')
		holds "$what: boot.sh's reader gives the registry's boards" \
			"$what: boot.sh's reader gives: $got" [ "$got" = "$names" ]
		got=$(python3 -B -c 'import sys; sys.path[:0] = sys.argv[1:]; import fdtwrite as f
for b in f.FAMILY: print(b, f.FAMILY[b], f.TREE_AT[b], "/".join(c.decode() for c in f.COMPATIBLE[b].split(b"\0")[:-1]), f.INITRD_AT[b])' \
			"$r/tests/kernel" 2>&1) || true
		holds "$what: fdtwrite.py's reader gives the registry's boards, families, trees, compatibles and initrds" \
			"$what: fdtwrite.py's reader gives: $(paste -sd '|' <<<"$got")" \
			[ "$got" = "$(awk '{ print $1, $2, $3, $7, $8 }' <<<"$want")" ]
	done <<'EOF'
the registry as it is|1|
a comment of letters beyond ASCII, brackets, a ";" and a "\"|NR == 3 { print "# Grüße, ü: [a;b] \\" } 1|
a tab after "board", blanks and a tab before it|$2 == "sam460ex" { sub(/^board /, "board\t") } $2 == "ppce500" { $0 = "  \t" $0 } 1|
a board listed twice|1; $1 == "board" && $2 == "virtex-ml507"|kernel/boards\.txt, line [0-9]+: the board virtex-ml507 again \(first at line [0-9]+\)
a processor model listed twice|1; $1 == "cpu" && $3 == "mpc8572"|kernel/boards\.txt, line [0-9]+: the processor model mpc8572 again \(first at line [0-9]+\)
a processor model in two families|1; $3 == "440epa" { print "cpu e500 440epa e500v1" }|kernel/boards\.txt, line [0-9]+: the processor model 440epa again \(first at line [0-9]+\)
EOF
}

# fake_proof: a configured build in $tmp/build as prove.sh reads it, and
# stand-ins for Frama-C and the tools prove.sh looks for.  What frama-c
# does is $FRAMA_DOES's: "wait", it starts a prover, and both mark in
# $MARKS that they started and, when it comes, a TERM; "log:P/G", it logs
# G goals proven, and WP's count of P of G, and keeps the source it was
# given in $MARKS.source.
fake_proof() {
	mkdir -p "$tmp/build/kernel-lib/include" "$tmp/build/generated" "$tmp/t"
	# The build's two headers as the pin holds them: their directives.
	local f
	for f in kernel-lib/include/zenkns.h generated/strsep_checks.h; do
		awk -v head="== include/${f##*/}" '$0 == head { on = 1; next } /^== / { on = 0 } on' \
			tests/proof/strsep.acsl >"$tmp/build/$f"
	done
	local t waits
	for t in why3 cvc4 ocamlfind ocamlopt powerpc-linux-gnu-gcc; do
		standin "$t" '[ "$*" != "config detect" ] || echo "name = \"CVC4\"" >"$WHY3CONFIG"'
	done
	waits=$(cat <<'EOF'
name=${0##*/}
trap 'echo "$name got TERM" >>"$MARKS"; exit 1' TERM
echo "started $name" >>"$MARKS"
while :; do sleep 0.1; done
EOF
	)
	standin prover "$waits"
	standin frama-c 'case $FRAMA_DOES in
wait)
	prover &
	'"$waits"' ;;
log:*)
	cp common/lib/libc/string/strsep.cpp "$MARKS.source"
	n=${FRAMA_DOES#log:}
	for ((i = 1; i <= ${n#*/}; i++)); do echo "[wp] [Qed] Goal typed_likely_ensures_part$i : Valid"; done
	echo "[wp] Proved goals:    ${n%/*} / ${n#*/}" ;;
esac'
	export MARKS=$tmp/marks TMPDIR=$tmp/t
}

# CTRL-C (SIGINT to prove.sh's process group, which timeout has left
# with Frama-C and its provers) and SIGTERM (to prove.sh alone) end the
# proof while Frama-C runs and while prove.sh waits for the work
# directory's lock; and faults.sh, CTRL-C'd or sent a TERM while its
# proofs run.  Each passes the signal on, ends with 130 or 143 once what
# it ran has (at once: within 10 s), says so, and leaves no process
# behind.
case_prove_signals_stop_the_provers() {
	fake_proof
	export FRAMA_DOES=wait
	local tool phase sig pid left holder run i
	for tool in prove.sh faults.sh; do
		for phase in frama-c lock; do
			[ "$tool.$phase" != faults.sh.lock ] || continue
			for sig in INT TERM; do
				: >"$MARKS"
				: >"$CALLS"
				rm -rf "$tmp/work"
				mkdir -p "$tmp/work"
				holder=
				if [ "$phase" = lock ]; then
					# (The holder is the sleep itself, which holds the lock.)
					(exec 8>>"$tmp/work/.lock" && flock 8 && exec sleep 60) >/dev/null 2>&1 &
					holder=$!
				fi
				run="SIG$sig while $tool waits for $phase"
				set -m
				if [ "$tool" = prove.sh ]; then
					bash tests/proof/prove.sh ppc32 "$tmp/build" "$tmp/work" >"$tmp/out" 2>&1 &
				else
					bash tests/proof/faults.sh --jobs 2 "$tmp/build" "$tmp/work" >"$tmp/out" 2>&1 &
				fi
				pid=$!
				set +m
				if [ "$phase" = lock ]; then
					sleep 1
					! grep -q '^why3 ' "$CALLS" || fail "$run: prove.sh did not wait for the lock"
				elif ! wait_for "$MARKS" '^started prover$'; then
					fail "$run: no prover started: $(tail -n 2 "$tmp/out" | paste -sd '|' -)"
				fi
				if [ "$sig" = INT ]; then kill -INT -- "-$pid"; else kill -TERM "$pid"; fi
				# At once: within 10 s, or it is ended here.
				for ((i = 0; i < 100; i++)); do
					kill -0 "$pid" 2>/dev/null || break
					sleep 0.1
				done
				if kill -0 "$pid" 2>/dev/null; then
					fail "$run: still running 10 s after the signal"
					kill -KILL -- "-$pid"
				fi
				ends_by_signal "$run" "$sig" "$pid" -q "^${tool//./\\.}: interrupted (SIG$sig): "
				if [ "$phase" = frama-c ]; then
					holds "$run: Frama-C and its prover got a TERM" \
						"$run: of Frama-C and its prover: $(paste -sd ' ' "$MARKS")" \
						bash -c 'grep -qx "prover got TERM" "$1" && grep -qx "frama-c got TERM" "$1"' _ "$MARKS"
				fi
				[ -z "$holder" ] || { kill "$holder"; wait "$holder" || true; }
				left=$(left_behind)
				holds "$run: nothing left running" "$run: left running: $left" [ -z "$left" ]
				# (What a failing run left, ended here, by its pid.)
				# shellcheck disable=SC2046 # pids
				kill $(cut -d: -f1 <<<"$left") 2>/dev/null || true
			done
		done
	done
}

# prove.sh holds WP's count of goals to its count of proven ones, for a
# log whose verdicts name no goal unproven; and passes the log where they
# agree.
case_prove_counts_every_goal() {
	fake_proof
	FRAMA_DOES=log:1/2 expect 1 '^counted   WP proved 1 of its 2 goals$' \
		bash tests/proof/prove.sh --select likely:ensures ppc32 "$tmp/build" "$tmp/work"
	FRAMA_DOES=log:2/2 expect 0 '^ok    ppc32: 2 of 2 goals proven \(only likely:ensures\)' \
		bash tests/proof/prove.sh --select likely:ensures ppc32 "$tmp/build" "$tmp/work"
}

# After --, prove.sh's and faults.sh's operands are paths whatever they
# begin with: a source named -x, a work directory named - (not cd's
# last directory), a build named -b; before it, -x is an option, and
# refused.
case_prove_takes_paths_that_begin_with_a_dash() {
	fake_proof
	export FRAMA_DOES=log:1/1
	local dir=$tmp/d
	mkdir -p "$dir"
	cp -r "$tmp/build" "$dir/-b"
	cp common/lib/libc/string/strsep.cpp "$dir/-x"
	expect 0 '^ok    ppc32: 1 of 1 goals proven' \
		bash -c 'cd "$1" && bash "$2/tests/proof/prove.sh" --select likely:ensures -- ppc32 -b - -x' _ "$dir" "$root"
	holds "prove.sh proved the copy named -x" "Frama-C was given another source" cmp -s "$dir/-x" "$MARKS.source"
	holds "prove.sh kept its log in the directory named -" "no $dir/-/wp.log" [ -f "$dir/-/wp.log" ]
	expect 2 '^prove\.sh: unknown option -b$' \
		bash -c 'cd "$1" && bash "$2/tests/proof/prove.sh" ppc32 -b - -x' _ "$dir" "$root"
	expect 2 '^faults\.sh: no \./-x/generated/strsep_checks\.h: ' \
		bash -c 'cd "$1" && bash "$2/tests/proof/faults.sh" -- -x' _ "$dir" "$root"
}

# deps-cover.py sees the CMake forms the tree calls programs in,
# execute_process(COMMAND PROGRAM ...) and COMMAND ${CMAKE_COMMAND} -E env
# NAME=VALUE... PROGRAM: in a copy of the tree with a CMake file that
# calls two programs so, which no package gives, it names both.
case_deps_cover_sees_cmake_calls() {
	local tree=$tmp/tree rc=0 program
	copy_tree "$tree"
	cat >"$tree/cmake/zenknsCalls.cmake" <<'EOF'
execute_process(COMMAND nosuch-program-a --version)
add_test(NAME t COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C --unset=X "A=b c" nosuch-program-b x)
EOF
	python3 "$tree/tests/tools/deps-cover.py" >"$tmp/out" 2>&1 || rc=$?
	for program in nosuch-program-a nosuch-program-b; do
		holds "deps-cover.py names $program, which no package gives" \
			"deps-cover.py exits $rc and does not name $program: $(tail -n 3 "$tmp/out" | paste -sd '|' -)" \
			grep -q "^FAIL  $program is not on this machine's PATH; called at cmake/zenknsCalls\\.cmake:[12]$" "$tmp/out"
	done
}

# The cases: every function case_NAME above.
mapfile -t cases < <(declare -F | sed -n 's/^declare -f case_//p')
case ${1-} in
-h | --help) echo "$usage"; exit 0 ;;
--list) printf '%s\n' "${cases[@]}"; exit 0 ;;
-*) usage_error "unknown option $1"$'\n'"$usage" ;;
esac
[ $# -eq 1 ] || usage_error "one CASE"$'\n'"$usage"
case " ${cases[*]} " in
*" $1 "*) ;;
*) usage_error "no case $1 (tools_test.sh --list names them)" ;;
esac

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$root"
real_cmake=$(command -v cmake)
mkdir -p "$tmp/bin"
export PATH="$tmp/bin:$PATH" CALLS="$tmp/calls"
: >"$CALLS"
failed=0
"case_$1"
exit $failed
