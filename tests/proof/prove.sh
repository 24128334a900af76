#!/usr/bin/env bash
# prove.sh - prove strsep's or the tree walk's ACSL contracts with Frama-C's WP on one machine model; fails on a goal not proven, a warning, annotations other than the pinned ones
# SPDX-License-Identifier: MIT
#
# prove.sh [--unit UNIT] [--select FUNCTION[/BEHAVIOUR]:PROPERTY] [--steps N] [--jobs N] [--] MACHINE BUILD WORKDIR [SOURCE]
# prove.sh --pin [--unit UNIT] [--] [BUILD]
#
#   UNIT     strsep (the default): the routine, common/lib/libc/string/
#            strsep.cpp; fdt: the kernel's tree walk, kernel/fdt.c
#   MACHINE  ppc32: the unit's and the kernel's target, plain char unsigned
#            (ppc32_machdep.ml); for strsep, i686: Frama-C's gcc_x86_32,
#            plain char signed, as on the ports that have it; for fdt,
#            x86_64: Frama-C's gcc_x86_64, the host that builds the walk's
#            test and fuzzers, 64-bit size_t and plain char signed
#   BUILD    a configured build: for strsep its kernel-lib/include/zenkns.h,
#            and generated/strsep_checks.h, where the build names the source
#   WORKDIR  where the prover configuration, WP's session, the log and the
#            properties' report go
#   SOURCE   the unit's source; the tree's by default
#   --select only the properties PROPERTY (a name, or a WP category such as
#            @terminates) of FUNCTION (of its BEHAVIOUR), as faults.sh runs
#            its copies; each may be a list, and a property led by - is
#            left out, as WP's -wp-fct, -wp-bhv and -wp-prop take them: the
#            checks of the whole proof (statuses, smoke tests) are left out
#   --steps  each prover call bounded by N of CVC4's steps, which no load
#            on the machine changes, rather than by 20 s
#   --jobs   provers at a time (default: the cores)
#   --pin    prove nothing: write the unit's pin, tests/proof/UNIT.acsl,
#            from the tree's files (and BUILD's, by default build/host),
#            which is how a change of the annotations is made on purpose
#   --       the end of the options: an operand after it may begin with -
#
# The source is read as C (strsep's with strsep_proof.h before it, the
# walk's with its own header and include/'s two of the C library),
# preprocessed by the machine's own compiler (powerpc-linux-gnu-gcc for
# ppc32, gcc for the others), and everything is proven with -wp-rte (every
# read and write valid; no signed overflow, division by zero or shift out
# of range; for the walk also no unsigned sum that wraps, no downcast that
# loses a value, no pointer formed outside its object), the terminates
# clauses and loop variants, and WP's smoke tests.  The run fails, naming
# each reason on a line of its own, when Frama-C cannot read the source or
# a tool is missing; when a goal is not proven (unknown, failed, out of
# time or steps: nothing passes on a limit), or WP counts fewer proven
# than goals; when there are no goals; on any warning of Frama-C's but the
# ppc32 model's lack of a predefined macro and, for the walk, WP's
# memory-model hypotheses of a function that is static (which
# -wp-check-memory-model proves at each of its calls) or, hypothesis by
# hypothesis, states them in its contract (requires counter:); when what the proof reads differs from
# the unit's pin (pinned: the diff is shown); when the source holds a
# preprocessor conditional but strsep's extern "C" pair and the walk's
# header's include guard, or strsep's, which is C++ to the compilers, an
# operator that reads an expression's type (source); and when a
# property's status is other than Valid, but the reporter's contract,
# which is assumed.  CTRL-C, a TERM or a HUP stops Frama-C and its
# provers at once, and ends the run with 128 and the signal's number.
#
# The pin holds, of each file Frama-C reads, its ACSL annotations (the
# comments that open with /*@ or //@) and its preprocessor directives,
# which can change what an annotation says, the proof's own headers
# (tests/proof/) whole but their other comments, and the ppc32 model
# whole, blanks aside.

set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=tools/lib.sh
. "$root/tools/lib.sh"
usage="usage: prove.sh [--unit UNIT] [--select FUNCTION[/BEHAVIOUR]:PROPERTY] [--steps N] [--jobs N] [--] MACHINE BUILD WORKDIR [SOURCE]    (UNIT: strsep or fdt; MACHINE: ppc32, or i686 for strsep, x86_64 for fdt)
       prove.sh --pin [--unit UNIT] [--] [BUILD]    (writes tests/proof/UNIT.acsl)"
unit=strsep select='' steps='' jobs=$(nproc 2>/dev/null || echo 2) pin_only=''
operands=()
while [ $# -gt 0 ]; do
	case $1 in
	-h | --help) echo "$usage"; exit 0 ;;
	--pin) pin_only=1; shift ;;
	--unit | --select | --steps | --jobs)
		if [ $# -lt 2 ] || [ -z "$2" ]; then usage_error "$1 needs a value"$'\n'"$usage"; fi
		case $1 in
		--unit)
			case $2 in strsep | fdt) unit=$2 ;; *) usage_error "no unit $2 (strsep or fdt)" ;; esac ;;
		--select)
			[[ $2 =~ ^[a-z_,]+(/[a-z_,]+)?:[-@a-z_,]+$ ]] ||
				usage_error "--select FUNCTION[/BEHAVIOUR]:PROPERTY, not $2"
			select=$2 ;;
		*)
			[[ $2 =~ ^[1-9][0-9]*$ ]] || usage_error "$1 takes a count, not $2"
			if [ "$1" = --steps ]; then steps=$2; else jobs=$2; fi ;;
		esac
		shift 2 ;;
	--) shift; operands+=("$@"); break ;;
	-*) usage_error "unknown option $1"$'\n'"$usage" ;;
	*) operands+=("$1"); shift ;;
	esac
done
if [ -n "$pin_only" ]; then
	[ -z "$select$steps" ] || usage_error "--pin proves nothing: no --select or --steps"
	[ ${#operands[@]} -le 1 ] || usage_error "$usage"
	operands=(pin "${operands[0]:-$root/build/host}")
else
	if [ ${#operands[@]} -lt 3 ] || [ ${#operands[@]} -gt 4 ]; then usage_error "$usage"; fi
fi
machine=${operands[0]}
# Each path as cd, mkdir and realpath take it, whatever it begins with.
for ((i = 1; i < ${#operands[@]}; i++)); do
	case ${operands[i]} in /* | '') ;; *) operands[i]=./${operands[i]} ;; esac
done
# Each model's preprocessor is its compiler's, so that the macros it
# defines (__powerpc__, __BYTE_ORDER__, __CHAR_UNSIGNED__) read as where
# it builds the code: ppc32's, freestanding and with the flags of the unit
# and the kernel (the target row's t_unit_flags), as they are built.
cc=gcc cc_package=gcc ccflags='' model=()
case ${pin_only:+pin}/$unit/$machine in
pin/*) ;;
/*/ppc32)
	row=$root/cmake/targets/ppc32.cmake
	triple=$(sed -n 's/^set(t_triple \([^ )]*\))$/\1/p' "$row")
	cc=$triple-gcc cc_package=gcc-$triple
	ccflags="-ffreestanding $(sed -n 's/^set(t_unit_flags \([^)]*\))$/\1/p' "$row")"
	model=(-load-script ppc32_machdep.ml -machdep ppc32) ;;
/strsep/i686) model=(-machdep gcc_x86_32) ;;
/fdt/x86_64) model=(-machdep gcc_x86_64) ;;
/strsep/*) usage_error "unknown machine $machine (ppc32 or i686)" ;;
*) usage_error "unknown machine $machine for fdt (ppc32 or x86_64)" ;;
esac
# (The walk's pin takes nothing from the build.)
if [ "$pin_only$unit" = 1fdt ]; then
	build=
else
	[ -d "${operands[1]}" ] || usage_error "no such build directory: ${operands[1]}"
	build=$(cd "${operands[1]}" && pwd)
fi
if [ "$unit" = strsep ]; then
	for f in kernel-lib/include/zenkns.h generated/strsep_checks.h; do
		[ -f "$build/$f" ] || usage_error "no $build/$f: configure the build first (cmake --preset host)"
	done
fi
case $unit in
strsep) source=$root/common/lib/libc/string/strsep.cpp ;;
fdt) source=$root/kernel/fdt.c ;;
esac
[ ${#operands[@]} -lt 4 ] || { need_file "${operands[3]}"; source=$(realpath "${operands[3]}"); }
pin=$here/$unit.acsl repin="bash tests/proof/prove.sh --pin"
[ "$unit" = strsep ] || repin+=" --unit $unit"
start=$SECONDS

# An interrupt stops what the run waits for (Frama-C, which timeout has
# put in a process group of its own with the provers, or the lock), then
# ends the run as the signal would have.
waiting=
# shellcheck disable=SC2317 # called by the traps
stop() {
	if [ -n "$waiting" ]; then
		kill -TERM "$waiting" 2>/dev/null || true
		wait "$waiting" 2>/dev/null || true
	fi
	echo "prove.sh: interrupted (SIG$1): the proof stopped, nothing judged" >&2
	signal_exit "$1"
}
on_signals stop

if [ -z "$pin_only" ]; then
	missing=()
	for tool in frama-c:frama-c-base why3:why3 cvc4:cvc4 ocamlfind:ocaml-findlib ocamlopt:ocaml \
		"$cc:$cc_package"; do
		command -v "${tool%%:*}" >/dev/null 2>&1 || missing+=("${tool%%:*} (Debian: ${tool#*:})")
	done
	if [ ${#missing[@]} -gt 0 ]; then
		echo "FAIL  $machine: missing ${missing[*]}; tools/deps.sh installs them" >&2
		exit 1
	fi
fi

# strsep's source goes where the build has it, under the name the build
# gives it (strsep_checks.h): mapped to that name, __FILE__ in the reports
# reads as the unit's does.
if [ "$unit" = strsep ]; then
	name=$(sed -n 's/^#define STRSEP_SOURCE "\([A-Za-z0-9_./-]*\)"$/\1/p' "$build/generated/strsep_checks.h")
	case /$name/ in
	// | *//* | */../* | */./*)
		echo "FAIL  $machine: $build/generated/strsep_checks.h names no source (STRSEP_SOURCE)" >&2
		exit 1
		;;
	esac
else
	name=fdt.c
fi

# Frama-C hands the preprocessor's arguments and the machine model's
# compilation to sh unquoted, and splits a source file's path at its
# commas: it runs in a directory of its own under TMPDIR, which holds
# copies of the headers, the model and the source, each named relative to
# it, so that the checkout's path (blanks, quotes, parentheses, commas)
# never reaches a shell or that split.  WP's session is kept in WORKDIR.
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
if [[ ! $run =~ ^[A-Za-z0-9_./-]+$ ]]; then
	echo "FAIL  $machine: the temporary directory $run holds characters that Frama-C's commands split or a shell reads: set TMPDIR to a plain path" >&2
	exit 1
fi
mkdir -p "$run/include" "$run/$(dirname "$name")"
# own: the proof's own headers, which the pin holds whole but their
# comments (and ppc32_machdep.ml, the model, whole).
if [ "$unit" = strsep ]; then
	cp "$here/strsep_proof.h" "$build/kernel-lib/include/zenkns.h" \
		"$root/kernel-lib/src/zenkns_assert.h" "$build/generated/strsep_checks.h" "$run/include/"
	own=(include/strsep_proof.h)
	cpp="-x c -nostdinc -include include/strsep_proof.h -Iinclude -DZENKNS_SOURCE -fmacro-prefix-map=$run/="
	kernel=()
else
	cp "$here"/include/*.h "$root/kernel/fdt.h" "$run/include/"
	own=(include/stddef.h include/stdint.h)
	cpp="-nostdinc -Iinclude"
	# A switch's cases as gotos (-simplify-cfg), so that WP sees where the
	# temporaries of a return in a case come into scope; the checks that
	# back the walk's "cannot wrap" comments.
	kernel=(-c11 -simplify-cfg -warn-unsigned-overflow -warn-unsigned-downcast
		-warn-signed-downcast -warn-invalid-pointer)
fi
cp "$here/ppc32_machdep.ml" "$run/"
cp "$source" "$run/$name"

# text MODE FILE: what Frama-C reads of FILE, a line "NUMBER<tab>TEXT" for
# each of its lines that holds any, blanks run together: MODE acsl, the
# annotations and the preprocessor's directives (a macro can change what
# an annotation after it says, an #include what is read); all, the code
# and the annotations; code, the code alone; split, "NUMBER<tab>CODE<tab>
# ANNOTATIONS"; raw, every line (the OCaml model's).
# Lines continued with a backslash are joined first, as the preprocessor
# joins them, and comments and literals are told apart as it does.
text() {
	awk -v mode="$1" '
		# A piece of an annotation, and one of code.
		function A(s) { ac = ac s; if (mode == "acsl" || mode == "all") out = out s }
		function C(s) { cd = cd s; if (mode == "code" || mode == "all") out = out s }
		function squeeze(s) { gsub(/[ \t\f\v\r]+/, " ", s); sub(/^ /, "", s); sub(/ $/, "", s); return s }
		{
			line = $0; no = NR
			while (line ~ /\\$/ && (getline more) > 0)
				line = substr(line, 1, length(line) - 1) more
			out = mode == "raw" ? line : ""; ac = cd = ""
			for (i = 1; mode != "raw" && i <= length(line); i++) {
				c = substr(line, i, 1); c2 = substr(line, i, 2)
				if (st == "") {
					if (c2 == "/*" || c2 == "//") {
						st = c2; acsl = substr(line, i + 2, 1) == "@"
						if (acsl) { A(c2 "@"); cd = cd " " }
						else C(" ")
						i += 1 + acsl
						continue
					}
					if (c == "\"" || c == "\047") st = c
					C(c)
				} else if (st == "/*" && c2 == "*/") {
					if (acsl) A("*/ ")
					st = ""; i++
				} else if (st == "/*" || st == "//") {
					if (acsl) A(c)
				} else {
					C(c)
					if (c == "\\") { C(substr(line, i + 1, 1)); i++ }
					else if (c == st) st = ""
				}
			}
			if (st != "/*") st = ""
			cd = squeeze(cd); out = mode == "code" ? cd : squeeze(out)
			if (mode == "acsl" && cd ~ /^(#|%:)/) out = squeeze(cd " " out)
			if (mode == "split") out = cd == "" && ac == "" ? "" : cd "\t" squeeze(ac)
			if (out != "") print no "\t" out
		}' "$2"
}

# The pin's text: of each file in the run's directory, by its name there,
# what the pin holds of it, under a line "== NAME".
pin_text() {
	local f mode body
	echo "# ${pin##*/} - what $unit's proof reads of the text, as prove.sh holds it to: its annotations and the preprocessor's directives, the proof's own headers and the machine model whole"
	echo "# SPDX-License-Identifier: MIT"
	echo "# Written by $repin; HACKING.md's \"The proof\" says how it is read."
	(cd "$run" && find . -type f \( -name '*.[ch]' -o -name '*.cpp' -o -name '*.ml' \) | sed 's|^\./||' | LC_ALL=C sort) |
		while IFS= read -r f; do
			mode=acsl
			case " ${own[*]} " in *" $f "*) mode=all ;; esac
			[[ $f != *.ml ]] || mode=raw
			body=$(text "$mode" "$run/$f" | cut -f2-)
			[ -z "$body" ] || printf '== %s\n%s\n' "$f" "$body"
		done
}
if [ -n "$pin_only" ]; then
	pin_text >"$pin"
	echo "ok    pinned ${pin#"$root"/}: what the proof reads of $(grep -c '^== ' "$pin") files; git diff shows what changed"
	exit 0
fi

# What the proof reads against the pin; the diff is shown with the
# reasons.
pin_diff=
if [ ! -f "$pin" ]; then
	pinned="pinned    no ${pin#"$root"/}: $repin writes it"
elif ! pin_diff=$(diff -u --label "${pin#"$root"/}" --label "what the proof reads" "$pin" <(pin_text)); then
	pinned="pinned    what the proof reads differs from ${pin#"$root"/} (the diff above): a change made on purpose is made in the tree and pinned with $repin"
else
	pinned=
fi

# The text proven must be the text compiled: no preprocessor conditional
# in the source (nor in the walk's header), but the pair that opens and
# closes strsep's extern "C" block for C++ (once, closed at the end) and a
# header's include guard;
# and in strsep's, which is C to the proof and C++ to the compilers, none
# of the operators that read an expression's type, which the two
# languages give differently (a character literal is an int in C and a
# char in C++, a comparison an int and a bool).
lint() {
	local cxx='' header=''
	[ "$unit" != strsep ] || cxx=1
	[[ $2 != *.h ]] || header=1
	text code "$1" | awk -F '\t' -v file="$2" -v header="$header" -v cxx="$cxx" '
		{ n++; no[n] = $1; t = $2; sub(/^(#|%:) ?/, "#", t); line[n] = t }
		END {
			for (i = 1; i <= n; i++) {
				t = line[i]
				if (cxx) {
					gsub(/"([^"\\]|\\.)*"|\047([^\047\\]|\\.)*\047/, "\"\"", t)
					if (match(t, /(^|[^A-Za-z0-9_])(sizeof|alignof|_Alignof|__alignof__|__alignof|typeof|__typeof__|__typeof|decltype|_Generic|__builtin_types_compatible_p)([^A-Za-z0-9_]|$)/)) {
						word = substr(t, RSTART, RLENGTH); gsub(/[^A-Za-z0-9_]/, "", word)
						print "source    " file ":" no[i] ": " word ": reads the type of an expression, which C (the proof) and C++ (the compilers) can give differently"
					}
				}
				if (line[i] !~ /^#(if|ifdef|ifndef|elif|elifdef|elifndef|else|endif)([^A-Za-z0-9_]|$)/)
					continue
				# The extern "C" pair: its block opened once, and closed
				# at the end of the file.
				if (cxx && line[i] == "#ifdef __cplusplus" && line[i + 2] == "#endif" &&
					(line[i + 1] == "extern \"C\" {" && !opened ||
					 line[i + 1] == "}" && opened == 1 && i + 2 == n)) {
					opened++
					i += 2
					continue
				}
				if (header && !seen && line[i] ~ /^#ifndef [A-Za-z_][A-Za-z0-9_]*$/ &&
					line[i + 1] == "#define " substr(line[i], 9) && line[n] == "#endif") {
					guard = n; seen = 1
					continue
				}
				seen = 1
				if (i != guard)
					print "source    " file ":" no[i] ": " line[i] ": a preprocessor conditional, which lets the text proven differ from the text compiled"
			}
		}'
}
source_reasons=$(lint "$run/$name" "$name")
[ "$unit" = strsep ] || source_reasons+=$'\n'$(lint "$run/include/fdt.h" include/fdt.h)
# Nor a byte that the compilers read otherwise than the pin's reading
# does: a carriage return (which ends a // comment, and after a backslash
# continues a line), another control character, or blanks between a
# backslash and the line's end (the line continued all the same).
source_reasons+=$'\n'$(cd "$run" && find . -type f \( -name '*.[ch]' -o -name '*.cpp' \) | sed 's|^\./||' |
	LC_ALL=C sort | while IFS= read -r f; do
		{ LC_ALL=C grep -naP '[\x00-\x08\x0b\x0d-\x1f\x7f]|\\[ \t\f\v]+$' -- "$f" || :; } | cut -d: -f1 |
			sed "s|.*|source    $f:&: a carriage return, a control character or blanks after a backslash, which the compilers read otherwise than the pin|"
	done)

mkdir -p "${operands[2]}"
work=$(cd "${operands[2]}" && pwd)
cd "$work"
# One run at a time in a work directory: the next waits for this one.
exec 9>>.lock
flock 9 &
waiting=$!
wait "$waiting"
waiting=

# The provers as why3 finds them, in the build tree: nothing is read from
# or written to the home directory.
export WHY3CONFIG=$work/why3.conf
rm -f "$WHY3CONFIG"
if ! why3 config detect >why3-detect.log 2>&1 || ! grep -q '^name = "CVC4"' "$WHY3CONFIG"; then
	cat why3-detect.log >&2
	echo "FAIL  $machine: why3 finds no CVC4 (Debian: cvc4)" >&2
	exit 1
fi

# Only the project's headers: none of Frama-C's own C library.  WP's
# pedantic-assigns notes ask for \from clauses, which say what each written
# value depends on; the contract gives the values themselves instead.
# -wp-literals gives the provers the bytes of the string literals, which
# the reports' texts are compared with.
wp=(-wp -wp-rte -wp-literals -wp-prover cvc4 -wp-par "$jobs" -wp-cache none
	-wp-warn-key pedantic-assigns=inactive)
# The walk's: a goal per conjunct and path; the typed model's separation
# hypotheses put in each contract and proven at every call; WP's tactic
# that makes be32()'s shifts products.
[ "$unit" = strsep ] || wp+=(-wp-split -wp-check-memory-model -wp-auto wp:bitshift)
if [ -n "$steps" ]; then
	wp+=(-wp-steps "$steps" -wp-timeout 60)
else
	wp+=(-wp-timeout 20)
fi
if [ -n "$select" ]; then
	fct=${select%%:*}
	wp+=(-wp-fct "${fct%/*}" "-wp-prop=${select#*:}")
	[ "$fct" = "${fct%/*}" ] || wp+=(-wp-bhv "${fct#*/}")
else
	wp+=(-wp-smoke-tests -wp-session session -then -report-csv "$work/report.csv")
fi
log=$work/wp.log
rm -f "$work/report.csv"
status=0
(cd "$run" && exec timeout -k 10 1200 frama-c -no-frama-c-stdlib "${model[@]}" \
	-cpp-command "$cc -C -E -I. $ccflags" -cpp-frama-c-compliant -cpp-extra-args="$cpp" \
	"$name" "${kernel[@]}" "${wp[@]}") >"$log" 2>&1 &
waiting=$!
wait "$waiting" || status=$?
waiting=
rm -rf "$work/session"
[ ! -d "$run/session" ] || mv "$run/session" "$work/session"

# The reasons found before Frama-C ran, with the pin's diff.
early() {
	[ -z "$pin_diff" ] || printf '%s\n' "$pin_diff" >&2
	printf '%s\n' "$pinned" "$source_reasons" | sed '/^$/d' >&2
}
if [ "$status" -ne 0 ]; then
	grep -Ev '^\[wp\] \[[^]]*\] (Goal .* : Valid|Smoke-test )' "$log" | tail -n 30 >&2
	early
	if [ "$status" -eq 124 ]; then
		echo "FAIL  $machine: Frama-C did not end within 1200 s; the log: $log" >&2
	else
		echo "FAIL  $machine: Frama-C could not read or prove the source (exit $status); the log: $log" >&2
	fi
	exit 1
fi

# The memory-model hypotheses that hold (the walk's only, which
# -wp-check-memory-model makes goals): a static function's, which every
# call proves, and of the others each \separated(X, &fdt_spans) that the
# contract states as "requires counter:", which no call here has (read
# of the annotations, not of other comments).  One
# line a function: "NAME *" for a static one, "NAME X" for each term
# stated, blanks taken out.
stated=$work/stated
: >"$stated"
if [ "$unit" = fdt ]; then
	text split "$run/$name" | awk -F '\t' '
		$3 ~ /^\/\*@/ { n = 0 }
		$3 ~ /requires counter: *\\separated\(.*, *&fdt_spans\);/ {
			t = $3; sub(/.*requires counter: *\\separated\(/, "", t)
			sub(/, *&fdt_spans\);.*/, "", t); gsub(/ /, "", t); terms[++n] = t }
		$2 ~ /^[a-z_][a-z0-9_]*\(/ { f = $2; sub(/\(.*/, "", f)
			if (prev ~ /^static /) print f " *"
			for (i = 1; i <= n; i++) print f " " terms[i]
			n = 0 }
		$2 != "" { prev = $2 }' >"$stated"
fi

# Each reason for failing, a line each: "unproven NAME (VERDICT)",
# "counted ...", "warning TEXT", "pinned ...", "source ...", "status ...".
reasons=$(
	# Warnings, each with the lines that continue it; memory-model
	# hypotheses dropped where each is one that holds (above).
	stated=$stated awk -v machine="$machine" '
		BEGIN { while ((getline l < ENVIRON["stated"]) > 0) held[l] = 1 }
		# Whether every clause of the hypotheses of function f is a
		# \separated of &fdt_spans from terms that hold (p held by p + (..)).
		function holds(f, text,    n, a, k, i, p, spans) {
			if ((f " *") in held) return 1
			sub(/\*\/.*/, "", text)
			n = gsub(/(requires|ensures) /, "&", text)
			while (match(text, /(requires|ensures) \\separated\([^;]*\);/)) {
				a = substr(text, RSTART, RLENGTH); text = substr(text, RSTART + RLENGTH); n--
				sub(/^[a-z]+ \\separated\(/, "", a); sub(/\);$/, "", a); gsub(/[ {}]/, "", a)
				k = split(a, p, ","); spans = 0
				for (i = 1; i <= k; i++)
					if (p[i] == "&fdt_spans") spans = 1
					else if (!((f " " p[i]) in held || (f " " p[i] "+(..)") in held)) return 0
				if (!spans) return 0
			}
			return n == 0 }
		function flush(   f) {
			if (w && match(all, /Memory model hypotheses for function \047[a-z0-9_]+\047/)) {
				f = substr(all, RSTART + 38, RLENGTH - 39)
				if (holds(f, substr(all, RSTART + RLENGTH))) w = 0
			}
			if (w) printf "\nwarning   %s", all
			w = 0 }
		/^\[[a-z0-9:_-]+\] / { flush() }
		/^\[[a-z0-9:_-]+\] .*[Ww]arning:/ { w = 1; text = $0; sub(/^\[[^]]*\] /, "", text); all = text
			if (machine == "ppc32" && text ~ /machdep ppc32 has no registered macro/) w = 0
			next }
		w && /^ / { t = $0; sub(/^ +/, "", t); all = all (text ~ /: $/ ? "" : " ") t; text = t }
		END { flush(); print "" }' "$log" | sed '/^$/d'
	# The preprocessor's, of the code or of the annotations.
	sed -n 's/^[^[ ].*: warning: .*/warning   &/p' "$log"
	# Goals and smoke tests not proven.
	awk '/^\[wp\] \[[^]]*\] (Goal|Smoke-test) / && !/ : Valid/ && !/\[Passed\]/ {
		verdict = $2; sub(/^\[/, "", verdict); sub(/\]$/, "", verdict)
		if ($0 ~ / : /) { verdict = $0; sub(/.* : /, "", verdict); sub(/ \(.*/, "", verdict) }
		if ($0 ~ /Smoke-test/) verdict = "an assumption is contradictory"
		name = $0; sub(/.*(Goal|Smoke-test) (typed_)?/, "", name); sub(/ .*/, "", name)
		print "unproven  " name " (" verdict ")" }' "$log"
)
summary=$(sed -n 's/^\[wp\] Proved goals: *\([0-9]*\) \/ \([0-9]*\)$/\1 \2/p' "$log" | tail -n 1)
proven=${summary% *} goals=${summary#* }
if [ -z "$summary" ] || [ "$goals" -eq 0 ]; then
	reasons+=$'\n'"no goals: nothing was proven"
elif [ "$proven" -ne "$goals" ]; then
	reasons+=$'\n'"counted   WP proved $proven of its $goals goals"
fi
if [ -z "$select" ] && [ -n "$summary" ]; then
	# The consolidated status of every property: Valid, or assumed for
	# the reporter's own contract.
	if [ ! -s "$work/report.csv" ]; then
		reasons+=$'\n'"status    no report of the properties ($work/report.csv)"
	else
		reasons+=$'\n'$(awk -F'\t' 'NR > 1 && NF >= 7 &&
			!($6 == "Valid" || ($4 == "kern_assert_report" && $6 == "Considered valid")) {
			print "status    " $4 ", " $5 ": " $6 ": " substr($7, 1, 100) }' "$work/report.csv")
	fi
fi
reasons=$(printf '%s\n' "$reasons" "$pinned" "$source_reasons" | sed '/^$/d')
if [ -n "$reasons" ]; then
	[ -z "$pin_diff" ] || printf '%s\n' "$pin_diff" >&2
	printf '%s\n' "$reasons" >&2
	echo "FAIL  $machine: ${proven:-no} of ${goals:-no} goals proven, $(printf '%s\n' "$reasons" | wc -l) reasons above; the log: $log" >&2
	exit 1
fi
awk '/^\[wp\] Proved goals/ { on = 1; print; next } on && /^  / { print; next } { on = 0 }' "$log"
if [ -n "$select" ]; then
	echo "ok    $machine: $proven of $goals goals proven (only $select), the annotations as pinned; in $((SECONDS - start)) s"
else
	assumed=$(awk -F'\t' 'NR > 1 && NF >= 7 && $6 == "Considered valid"' "$work/report.csv" | wc -l)
	assumed_whose=
	[ "$unit" != strsep ] || assumed_whose=", the reporter's"
	echo "ok    $machine: $proven of $goals goals proven, the annotations as pinned in tests/proof/${pin##*/}; $assumed properties assumed${assumed_whose}; in $((SECONDS - start)) s"
fi
