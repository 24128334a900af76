#!/usr/bin/env bash
# check-unit.sh - read a built kernel archive back and check the rules a kernel unit must keep
# SPDX-License-Identifier: MIT
#
# check-unit.sh --target TARGET --nm NM --readelf READELF
#               --objdump OBJDUMP FILE...
#
# TARGET is ppc32, x86_64 or aarch64 (the names of cmake/libkernTarget.cmake).
#
# FILE is the archive (or an object).  Each rule is printed as it is
# checked, "ok" or "FAIL"; the exit status is 1 if any rule failed.
#
# The rules:
#  - ELF class, byte order and machine are the target's; the file is
#    relocatable;
#  - the only defined global symbol is zenkns_strsep, the only undefined one
#    zenkns_kern_assert, and no global symbol lacks the zenkns_ prefix (the
#    compiler's own helpers included: none may be needed at all);
#  - no writable data and no common symbols.  On ppc32, -fPIC code reaches
#    its constants through the .got2 address table; it is let through only
#    while it holds nothing but addresses of read-only sections;
#  - every relocation in code is PC-relative, so the text needs no
#    relocation at load;
#  - the debugging records name the routine and the reporter without the
#    prefix.

set -u -o pipefail
. "$(dirname "$0")/lib.sh"

prefix=zenkns_
exports="zenkns_strsep"
imports="zenkns_kern_assert"
debug_names="strsep kern_assert"

usage() {
	echo "usage: $0 --target TARGET --nm NM --readelf READELF --objdump OBJDUMP FILE..." >&2
	exit 2
}

target= nm= readelf= objdump=
while [ $# -gt 0 ]; do
	case $1 in
	--target) target=${2-}; shift 2 || usage ;;
	--nm) nm=${2-}; shift 2 || usage ;;
	--readelf) readelf=${2-}; shift 2 || usage ;;
	--objdump) objdump=${2-}; shift 2 || usage ;;
	--) shift; break ;;
	-*) usage ;;
	*) break ;;
	esac
done
[ -n "$target" ] && [ -n "$nm" ] && [ -n "$readelf" ] && [ -n "$objdump" ] &&
	[ $# -gt 0 ] || usage

case $target in
ppc32)
	want_class=ELF32 want_data="big endian" want_machine=PowerPC
	pcrel='^R_PPC_(REL24|REL14|REL14_BRTAKEN|REL14_BRNTAKEN|LOCAL24PC|PLTREL24|REL32|REL16|REL16_LO|REL16_HI|REL16_HA)$'
	;;
x86_64)
	want_class=ELF64 want_data="little endian"
	want_machine="Advanced Micro Devices X86-64"
	pcrel='^R_X86_64_(PC8|PC16|PC32|PC64|PLT32|GOTPCREL|GOTPCRELX|REX_GOTPCRELX)$'
	;;
aarch64)
	want_class=ELF64 want_data="little endian" want_machine=AArch64
	pcrel='^R_AARCH64_(PREL16|PREL32|PREL64|CALL26|JUMP26|CONDBR19|TSTBR14|ADR_PREL_LO21|ADR_PREL_PG_HI21|ADR_PREL_PG_HI21_NC|ADD_ABS_LO12_NC|LDST(8|16|32|64|128)_ABS_LO12_NC|ADR_GOT_PAGE|LD64_GOT_LO12_NC)$'
	;;
*)
	echo "check-unit.sh: no rules for target '$target' (known: ppc32, x86_64, aarch64)" >&2
	exit 2
	;;
esac

failed=0
ok() { printf 'ok    %s\n' "$*"; }
fail() { printf 'FAIL  %s\n' "$*"; failed=1; }
# check COND-STATUS TEXT...: report one rule.
check() { if [ "$1" -eq 0 ]; then shift; ok "$@"; else shift; fail "$@"; fi; }
words() { tr -s ' \n' '\n\n' | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

for f in "$@"; do
	echo "== $f"
	if ! hdr=$("$readelf" -h "$f" 2>&1); then
		fail "readable as ELF: $hdr"
		continue
	fi
	field() { printf '%s\n' "$hdr" | sed -n "s/^ *$1: *//p" | sort -u; }

	class=$(field Class) data=$(field Data) machine=$(field Machine)
	type=$(field Type)
	[ "$class" = "$want_class" ]
	check $? "ELF class: $class"
	case $data in *"$want_data"*) true ;; *) false ;; esac
	check $? "byte order: $data"
	[ "$machine" = "$want_machine" ]
	check $? "machine: $machine"
	case $type in REL*) true ;; *) false ;; esac
	check $? "type: $type"

	# Global symbols: nm -g in POSIX form is "name type [value size]"; an
	# archive adds a line "path[member]:" per member, whose path may hold
	# blanks.
	if ! syms=$("$nm" -g --format=posix "$f" 2>&1); then
		fail "symbols readable: $syms"
		continue
	fi
	syms=$(printf '%s\n' "$syms" | awk '!/:$/ && NF >= 2')
	defined=$(printf '%s\n' "$syms" | awk '$2 != "U" && $2 != "w" && $2 != "v" { print $1 }' | words)
	undefined=$(printf '%s\n' "$syms" | awk '$2 == "U" || $2 == "w" || $2 == "v" { print $1 }' | words)
	bare=$(printf '%s\n' "$syms" | awk -v p="$prefix" 'index($1, p) != 1 { print $1 }' | words)
	[ "$defined" = "$exports" ]
	check $? "defined global symbols: ${defined:-none} (want $exports)"
	[ "$undefined" = "$imports" ]
	check $? "undefined global symbols: ${undefined:-none} (want $imports)"
	[ -z "$bare" ]
	check $? "every global symbol carries $prefix${bare:+; without it: $bare}"

	common=$(printf '%s\n' "$syms" | awk '$2 == "C" { print $1 }' | words)
	[ -z "$common" ]
	check $? "no common symbols${common:+: $common}"

	# Sections: readelf -S -W gives "[Nr] Name Type Addr Off Size ES Flg ...".
	if ! sections=$("$readelf" -S -W "$f" 2>&1); then
		fail "sections readable: $sections"
		continue
	fi
	sections=$(printf '%s\n' "$sections" | sed -n 's/^ *\[ *[0-9]*\] //p')
	writable=$(printf '%s\n' "$sections" |
		awk '$2 != "NULL" && $7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/ { print $1 }' | words)
	table=
	case " $writable " in
	*" .got2 "*)
		# Each entry of the table must be an address of a read-only
		# section: one R_PPC_ADDR32 per word, against .rodata*.
		size=$((16#$(printf '%s\n' "$sections" | awk '$1 == ".got2" { print $5 }')))
		relocs=$("$readelf" -r -W "$f" |
			awk '/^Relocation section/ { s = ($3 == "'"'"'.rela.got2'"'"'") ; next }
			     s && NF >= 5 && $1 ~ /^[0-9a-f]+$/ { print $3, $5 }')
		n=$(printf '%s\n' "$relocs" | sed '/^$/d' | wc -l)
		bad=$(printf '%s\n' "$relocs" | awk 'NF && !($1 == "R_PPC_ADDR32" && $2 ~ /^\.rodata/)' | wc -l)
		if [ "$bad" -eq 0 ] && [ $((n * 4)) -eq "$size" ]; then
			writable=$(printf '%s\n' $writable | grep -vx '.got2' | words)
			table=" (.got2: $n addresses of read-only texts)"
		fi
		;;
	esac
	[ -z "$writable" ]
	check $? "no writable data${writable:+: $writable}$table"

	# Relocations against code: every one PC-relative.
	textrel=$("$readelf" -r -W "$f" | awk '
		/^Relocation section/ {
			name = $3; gsub(/'"'"'/, "", name)
			s = (name ~ /^\.rela?\.text/); next
		}
		s && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3 }' | sort -u)
	nonpc=$(printf '%s\n' "$textrel" | grep -Ev "$pcrel" | words)
	[ -z "$nonpc" ]
	check $? "code relocations all PC-relative: $(printf '%s\n' "$textrel" | words)${nonpc:+; not: $nonpc}"

	# Debugging records: DW_AT_name of the subprograms, unprefixed.
	dnames=$("$readelf" --debug-dump=info "$f" 2>/dev/null |
		sed -n 's/.*DW_AT_name *:.*: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p; s/.*DW_AT_name *: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
	missing=
	for n in $debug_names; do
		printf '%s\n' "$dnames" | grep -qx "$n" || missing="$missing $n"
	done
	[ -z "$missing" ]
	check $? "debug records name: $debug_names${missing:+; missing:$missing}"

	if bytes=$(code_bytes "$objdump" "$f"); then
		echo "info  code: $bytes bytes in all text sections"
	else
		fail "code sections readable by $objdump"
	fi
done

exit $failed
