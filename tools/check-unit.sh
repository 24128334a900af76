#!/usr/bin/env bash
# check-unit.sh - read a kernel archive (or object) back and check the rules a kernel unit keeps
# SPDX-License-Identifier: MIT
#
# check-unit.sh RULES INTERFACE NM READELF OBJDUMP FILE...
#
# The build runs it on every archive it makes, and the tests on fixtures
# that break each rule.  RULES is the target's rules, which the build
# writes from its row in cmake/targets/ and the archive's flags: shell
# assignments, each field documented once, at zenkns_rules_file() in
# cmake/zenknsTarget.cmake.
# INTERFACE is kernel-lib/interface.txt, which names the prefix and the
# routines exported and imported.  Each rule prints one line, "ok" or
# "FAIL"; the exit status is 1 when a rule failed, 2 on misuse: a file
# that is not there or not a file, a tool that is not there, found before
# any rule runs.

set -u -o pipefail
export LC_ALL=C
# (A grep -q at the end of a pipe may stop reading before the writer is
# done, which pipefail takes for a failure: such greps read here-strings.)
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"

case ${1-} in
-h | --help) echo "usage: check-unit.sh RULES INTERFACE NM READELF OBJDUMP FILE..."; exit 0 ;;
esac
[ $# -ge 6 ] || { echo "usage: check-unit.sh RULES INTERFACE NM READELF OBJDUMP FILE..." >&2; exit 2; }
rules=$1 interface=$2 nm=$3 readelf=$4 objdump=$5
shift 5
for f in "$rules" "$interface" "$@"; do
	need_file "$f"
done
for t in "NM:$nm" "READELF:$readelf" "OBJDUMP:$objdump"; do
	command -v -- "${t#*:}" >/dev/null 2>&1 || usage_error "${t%%:*}: no such program: ${t#*:}"
done
target='' class='' data='' machine='' relocs='' reserved='' helpers='' abi_imports=''
fp_insns='' fp_attribute='' tables='' pic_visible=yes word='' hooks='' hook_flags=''
records='' flag_tables='' debug=records
# A rules file holds comments and NAME='value' lines alone: anything else
# (the arguments swapped, another file) is not run.
if grep -qvE "^(#.*|[a-z_]+='[^']*')?\$" "$rules"; then
	usage_error "not a rules file (comments and NAME='value' lines): $rules"
fi
# shellcheck source=/dev/null
. "$rules"
if [ -z "$target" ] || [ -z "$class" ] || [ -z "$data" ] || [ -z "$machine" ] || [ -z "$relocs" ]; then
	echo "check-unit.sh: $rules lacks the target's name, ELF identity or relocation types" >&2
	exit 2
fi

failed=0
relocations='' # the file's, as readelf -r lists them; read once per file
# tool VAR CMD...: runs one of the tools on a file, its output into VAR.  A
# tool that fails, or says it cannot read the file (binutils often exit 0
# then), is a FAIL naming the tool, and the rule stops there.
tool() {
	local var=$1 out err rc=0
	shift
	err=$(mktemp)
	out=$("$@" 2>"$err") || rc=$?
	local why
	why=$({ grep -Ei 'error|not recognized|too short|truncated|extends past|no such file' "$err"
		printf '%s\n' "$out" | grep '^bfd plugin:'; } | head -n 2 | paste -sd ' ' -)
	[ $rc -eq 0 ] || [ -n "$why" ] || why="exit status $rc$(head -n 1 "$err" | sed 's/^/: /')"
	rm -f "$err"
	if [ -n "$why" ]; then
		verdict 1 "$1 cannot read $file: $why"
		return 1
	fi
	printf -v "$var" '%s' "$out"
}
verdict() { # STATUS TEXT...: one rule's line
	if [ "$1" -eq 0 ]; then shift; printf 'ok    %s\n' "$*"; else shift; printf 'FAIL  %s\n' "$*"; failed=1; fi
}
words() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd ' ' -; }
# relocs_in SECTION [sub]: "TYPE SYMBOL" of each relocation readelf -r
# lists against SECTION (and with "sub", its SECTION.* too): the lines
# that start with an offset, in the tables headed by SECTION's .rel or
# .rela section.
relocs_in() {
	printf '%s\n' "$relocations" | awk -v want="$1" -v sub_too="${2-}" '
		/^Relocation section/ {
			name = $3; gsub(/'"'"'/, "", name); sub(/^\.rela?/, "", name)
			on = name == want || (sub_too != "" && index(name, want ".") == 1)
			next
		}
		on && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3, (NF >= 5 ? $5 : "") }'
}
interface() { awk -v k="$1" '$1 == k { print $2 }' "$interface"; }
unreserved() { awk -v r=" $reserved " 'index(r, " " $0 " ") == 0'; }
prefixed() { for n in "$@"; do printf '%s%s ' "$prefix" "$n"; done | words; }

prefix=$(interface prefix)
plain_exports=$(interface export | words)
plain_imports=$(interface import | words)
if [ -z "$prefix" ] || [ -z "$plain_exports" ]; then
	echo "check-unit.sh: $interface names no prefix or export" >&2
	exit 2
fi
# shellcheck disable=SC2086
exports=$(prefixed $plain_exports)
# shellcheck disable=SC2086
imports=$(prefixed $plain_imports)

# The file is relocatable ELF of the target's class, byte order, machine.
rule_identity() {
	local hdr
	tool hdr "$readelf" -h "$1" || return 1
	if ! grep -q 'ELF Header:' <<<"$hdr"; then
		verdict 1 "an ELF object, or an archive of them: $1 holds none"
		return 1
	fi
	field() { printf '%s\n' "$hdr" | sed -n "s/^ *$1: *//p" | sort -u; }
	local c d m t
	c=$(field Class) d=$(field Data) m=$(field Machine) t=$(field Type)
	[ "$c" = "$class" ]; verdict $? "ELF class: $c$([ "$c" = "$class" ] || echo " (want $class)")"
	case $d in *"$data endian"*) true ;; *) false ;; esac; verdict $? "byte order: $d$(case $d in *"$data endian"*) ;; *) echo " (want $data endian)" ;; esac)"
	[ "$m" = "$machine" ]; verdict $? "machine: $m$([ "$m" = "$machine" ] || echo " (want $machine)")"
	case $t in REL*) true ;; *) false ;; esac; verdict $? "type: $t"
}

# The globals are the interface's, all prefixed; nothing common.  nm -g in
# POSIX form is "name type [value size]"; an archive adds "path[member]:"
# lines, whose path may hold blanks.
rule_symbols() {
	local syms defined undefined bare common
	tool syms "$nm" -g --format=posix "$1" || return 1
	syms=$(printf '%s\n' "$syms" | awk '!/:$/ && NF >= 2')
	defined=$(printf '%s\n' "$syms" | awk '$2 !~ /^[Uwv]$/ { print $1 }' | words)
	undefined=$(printf '%s\n' "$syms" | awk '$2 ~ /^[Uwv]$/ { print $1 }' | unreserved | words)
	# The compiler's ABI helpers, and the kernel's hooks that the
	# instrumentation flags call, under their own names.
	local abi='' hooked='' unnamed
	if [ -n "$abi_imports" ]; then
		abi=$(printf '%s\n' "$undefined" | tr ' ' '\n' | grep -Ex "$abi_imports" | words)
		undefined=$(printf '%s\n' "$undefined" | tr ' ' '\n' | grep -Evx "$abi_imports" | words)
	fi
	if [ -n "$hooks" ]; then
		hooked=$(printf '%s\n' "$undefined" | tr ' ' '\n' | grep -Ex "$hooks" | words)
		undefined=$(printf '%s\n' "$undefined" | tr ' ' '\n' | grep -Evx "$hooks" | words)
	fi
	unnamed=$abi_imports${hooks:+${abi_imports:+|}$hooks}
	bare=$(printf '%s\n' "$syms" | awk -v p="$prefix" -v a="${unnamed:-^$}" 'index($1, p) != 1 && !($2 ~ /^[Uwv]$/ && $1 ~ "^(" a ")$") { print $1 }' | unreserved | words)
	common=$(printf '%s\n' "$syms" | awk '$2 == "C" { print $1 }' | words)
	# Helpers the compiler adds (PC thunks): prefixed like the rest, and
	# hidden, so that they cannot be called from outside the kernel.
	if [ -n "$helpers" ]; then
		local h table
		tool table "$readelf" -sW "$1" || return 1
		for h in $(printf '%s\n' "$defined" | tr ' ' '\n' | grep -Ex "$prefix($helpers)"); do
			printf '%s\n' "$table" | awk -v h="$h" '$8 == h && $6 != "HIDDEN" { bad = 1 } END { exit bad }'
			verdict $? "compiler helper $h is hidden"
		done
		defined=$(printf '%s\n' "$defined" | tr ' ' '\n' | grep -Evx "$prefix($helpers)" | words)
	fi
	[ "$defined" = "$exports" ]; verdict $? "defined global symbols: ${defined:-none} (want $exports)"
	[ "$undefined" = "$imports" ]; verdict $? "undefined global symbols: ${undefined:-none} (want $imports)"
	[ -z "$abi" ] || echo "info  compiler ABI helpers called, supplied by the kernel or libgcc: $abi"
	[ -z "$hooked" ] || echo "info  the kernel's hooks called, for $hook_flags: $hooked"
	[ -z "$bare" ]; verdict $? "every global symbol carries $prefix${bare:+; without it: $bare}"
	[ -z "$common" ]; verdict $? "no common symbols${common:+: $common}"
}

# No writable data, but the target's address tables while each of their
# relocations is of an allowed type against read-only data, and the
# records the instrumentation flags emit while every relocation in them is
# an address of read-only data or of the records.
rule_data() {
	local sections writable note="" t name pairs width size relocs n bad these codes
	local wtype=${word#*|} recs_re='' r allowed=
	tool sections "$readelf" -S -W "$1" || return 1
	# "[Nr] Name Type Addr Off Size ES Flg ...": allocated, writable, not empty.
	sections=$(printf '%s\n' "$sections" | sed -n 's/^ *\[ *[0-9]*\] //p')
	writable=$(printf '%s\n' "$sections" |
		awk '$2 != "NULL" && $7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/ { print $1 }' | words)
	size_of() { printf '%s\n' "$sections" | awk -v s="$1" '$1 == s { print $5 }'; }
	for r in $records; do
		recs_re="$recs_re${recs_re:+|}$(printf '%s' "$r" | sed 's/[.]/\\./g')"
	done
	for t in $tables; do
		IFS='|' read -r name width pairs <<<"$t"
		case " $writable " in *" $name "*) ;; *) continue ;; esac
		# A table's words may be the addresses of the records, too.
		[ -z "$recs_re" ] || pairs="$pairs,$wtype=^($recs_re)\$"
		size=$((16#$(size_of "$name")))
		relocs=$(relocs_in "$name")
		n=$(printf '%s\n' "$relocs" | sed '/^$/d' | wc -l)
		bad=$(printf '%s\n' "$relocs" | awk -v pairs="$pairs" '
			BEGIN { np = split(pairs, p, ",") }
			NF { ok = 0
			     for (i = 1; i <= np; i++) { split(p[i], tr, "=")
			         if ($1 == tr[1] && $2 ~ tr[2]) ok = 1 }
			     if (!ok) print }' | wc -l)
		if [ "$bad" -eq 0 ] && [ $((n * width)) -eq "$size" ]; then
			writable=$(printf '%s\n' "$writable" | tr ' ' '\n' | grep -vxF "$name" | words)
			these="$n words, each" codes="$n code addresses"
			[ "$n" -ne 1 ] || these="1 word," codes="1 code address"
			note="$note ($name: $these an allowed address)"
			case " $flag_tables " in *" $name "*) allowed="$allowed${allowed:+, }$name ($codes)" ;; esac
		fi
	done
	# Records hold no variable: no object symbol lies in them (theirs are
	# local labels, which the symbol table leaves out).
	local symtab=''
	[ -z "$records" ] || tool symtab "$objdump" -t "$1" || return 1
	for name in $records; do
		case " $writable " in *" $name "*) ;; *) continue ;; esac
		bad=$(relocs_in "$name" | awk -v t="$wtype" -v re="^(\\.rodata.*|$recs_re)\$" \
			'NF && !($1 == t && $2 ~ re)' | wc -l)
		[ "$bad" -eq 0 ] || continue
		printf '%s\n' "$symtab" | awk -v s="$name" -F'\t' '$1 ~ / O / { n = split($1, f, " "); if (f[n] == s) found = 1 } END { exit found }' || continue
		writable=$(printf '%s\n' "$writable" | tr ' ' '\n' | grep -vxF "$name" | words)
		allowed="$allowed${allowed:+, }$name ($((16#$(size_of "$name"))) bytes of records, which the hooks may write)"
	done
	[ -z "$allowed" ] || echo "info  writable sections that $hook_flags emit: $allowed"
	[ -z "$writable" ]; verdict $? "no writable data${writable:+: $writable}$note"
}

# Every relocation against code is of a kind that needs no fix-up of the
# text at load time.
rule_relocations() {
	local all bad
	all=$(relocs_in .text sub | sort -u)
	bad=$(printf '%s\n' "$all" | grep -Evx "$relocs" | sed 's/ $//; /^$/d' | paste -sd ',' - | sed 's/,/, /g')
	[ -z "$bad" ]; verdict $? "code relocations all PC-relative: $(printf '%s\n' "$all" | awk '{ print $1 }' | words)${bad:+; not: $bad}"
	if [ "$pic_visible" = no ]; then
		echo "note  code relocations: $target code built without -fPIC carries the same types, so this rule cannot tell it from position-independent code"
	fi
}

# No floating-point or vector registers, as a kernel has none saved for
# it: no instruction that uses them, no hard-float mark on the object.
rule_float() {
	local dis used attrs
	tool dis "$objdump" -d --no-show-raw-insn "$1" || return 1
	# "ADDRESS:<tab>MNEMONIC OPERANDS", some targets' objdump putting a tab
	# before the operands.
	used=$(printf '%s\n' "$dis" | awk -F'\t' '$1 ~ /^ *[0-9a-f]+:$/ && NF >= 2 { $1 = ""; sub(/^ +/, ""); print }' |
		grep -E "$fp_insns" | awk '{ print $1 }' | words)
	[ -z "$used" ]; verdict $? "no floating-point or vector instructions${used:+: $used}"
	[ -n "$fp_attribute" ] || return 0
	tool attrs "$readelf" -A "$1" || return 1
	local hard
	hard=$(printf '%s\n' "$attrs" | grep -E "$fp_attribute" | sed 's/^ *//' | sort -u | paste -sd ' ' -)
	[ -z "$hard" ]; verdict $? "no hard-float mark${hard:+: $hard}"
}

# The debug records name the routines under their plain names: in the
# objects, or, split, in the .dwo files they name, found from the
# directory the compiler ran in (the check's own), whose string tables
# hold the names (readelf decodes a .dwo's indexed names wrongly; -z, as
# -gz compresses the tables, and readelf -p would print the compressed
# bytes).  A unit built without records has none to misname, and one
# whose records yield no names at all fails as such, not as naming what
# it lacks.
rule_debug() {
	local names missing='' n info kind='' from=$1 want=$plain_exports${plain_imports:+ $plain_imports}
	tool info "$readelf" --debug-dump=info "$1" || return 1
	case $debug in
	none)
		if ! grep -q 'Compilation Unit' <<<"$info"; then
			echo "info  no debug records: the unit is built without them"
			return 0
		fi ;;
	split)
		local dwo dwos strings
		kind=' (split)'
		names=''
		dwos=$(printf '%s\n' "$info" | sed -n 's/.*DW_AT_\(GNU_\)\{0,1\}dwo_name *: ([^)]*): //p; s/.*DW_AT_\(GNU_\)\{0,1\}dwo_name *: \([^(].*\)$/\2/p' | sort -u)
		[ -n "$dwos" ] || { verdict 1 "debug records$kind: the objects name no .dwo"; return 0; }
		while IFS= read -r dwo; do
			if [ ! -r "$dwo" ]; then
				verdict 1 "debug records$kind: $dwo not found from $(pwd)"
				return 0
			fi
			tool strings "$readelf" -z -p .debug_str.dwo "$dwo" || return 0
			names="$names
$(printf '%s\n' "$strings" | sed -n 's/^ *\[ *[0-9a-f]*\]  \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')"
		done <<<"$dwos"
		from=$(printf '%s\n' "$dwos" | sed 's/$/'"'"'s .debug_str.dwo/' | paste -sd ' ' -) ;;
	esac
	[ "$debug" = split ] || names=$(printf '%s\n' "$info" |
		sed -n 's/.*DW_AT_name *:.*: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p; s/.*DW_AT_name *: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
	if ! grep -q . <<<"$names"; then
		verdict 1 "debug records$kind: no names read from $from (want: $want)"
		return 0
	fi
	for n in $want; do
		grep -qx "$n" <<<"$names" || missing="$missing $n"
	done
	if [ -z "$missing" ]; then
		verdict 0 "debug records$kind name: $want"
	else
		verdict 1 "debug records$kind lack:$missing (want: $want)"
	fi
}

for f in "$@"; do
	file=$f
	echo "== $f"
	rule_identity "$f" || continue
	rule_symbols "$f" || continue
	# Every relocation of the file, for the address tables and the code.
	tool relocations "$readelf" -r -W "$f" || continue
	rule_data "$f" || continue
	rule_relocations "$f"
	rule_float "$f"
	rule_debug "$f"
	if bytes=$(code_bytes "$objdump" "$f"); then
		echo "info  code: $bytes bytes in all text sections"
	else
		verdict 1 "code sections readable by $objdump"
	fi
done
exit $failed
