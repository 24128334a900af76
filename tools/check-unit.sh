#!/usr/bin/env bash
# check-unit.sh - read a kernel archive (or object) back and check the rules a kernel unit keeps
# SPDX-License-Identifier: MIT
#
# check-unit.sh TARGET INTERFACE NM READELF OBJDUMP FILE...
#
# The build runs it on every archive it makes, and the tests on fixtures
# that break each rule.  TARGET is a name of cmake/libkernTarget.cmake;
# INTERFACE is kernel-lib/interface.txt, which names the prefix and the
# routines exported and imported.  Each rule prints one line, "ok" or
# "FAIL"; the exit status is 1 when a rule failed, 2 on misuse.

set -u -o pipefail
export LC_ALL=C
# shellcheck source=tools/lib.sh
. "$(dirname "$0")/lib.sh"

[ $# -ge 6 ] || { echo "usage: check-unit.sh TARGET INTERFACE NM READELF OBJDUMP FILE..." >&2; exit 2; }
target=$1 interface=$2 nm=$3 readelf=$4 objdump=$5
shift 5

# The rules of each target, one entry each:
#   class, data, machine  the ELF identity;
#   relocs     a regex over "TYPE SYMBOL" of every relocation code may carry:
#              those that need no fix-up of the text at load time;
#   reserved   linker-defined names code may reference, which keep their
#              names;
#   helpers    compiler-added helpers (after the prefix), allowed hidden;
#   tables     writable tables allowed while every relocation in them is
#              one of the pairs given: NAME|BYTES-PER-RELOCATION|TYPE=SYMBOL-REGEX,...
#   pic_visible  no where code built without -fPIC has the same types.
rules() {
	reserved='' tables='' helpers='' pic_visible=yes
	case $1 in
	ppc32)
		class=ELF32 data=big machine=PowerPC
		relocs='R_PPC_(REL24|REL14(_BRTAKEN|_BRNTAKEN)?|LOCAL24PC|PLTREL24|REL32|REL16(_LO|_HI|_HA)?) .*'
		tables='.got2|4|R_PPC_ADDR32=^\.rodata' ;;
	ppc64)
		class=ELF64 data=big machine=PowerPC64 pic_visible=no
		relocs='R_PPC64_(REL24|REL14|REL32|REL64|TOC16(_HA|_LO|_LO_DS|_DS)?|REL16(_HA|_LO)?) .*'
		# Function descriptors: the code's address and the TOC's.
		tables='.opd|12|R_PPC64_ADDR64=^\.text,R_PPC64_TOC=^$' ;;
	ppc64le)
		class=ELF64 data=little machine=PowerPC64 pic_visible=no reserved=.TOC.
		relocs='R_PPC64_(REL24|REL24_NOTOC|REL14|REL32|REL64|TOC16(_HA|_LO|_LO_DS|_DS)?|REL16(_HA|_LO)?) .*' ;;
	s390x)
		class=ELF64 data=big machine='IBM S/390' pic_visible=no
		relocs='R_390_(PC16|PC16DBL|PC32|PC32DBL|PC64|PLT16DBL|PLT32|PLT32DBL|PLT64|GOTENT|GOTPCDBL) .*' ;;
	x86_64)
		class=ELF64 data=little machine='Advanced Micro Devices X86-64'
		relocs='R_X86_64_(PC8|PC16|PC32|PC64|PLT32|GOTPCREL|GOTPCRELX|REX_GOTPCRELX) .*' ;;
	i686)
		class=ELF32 data=little machine='Intel 80386' reserved=_GLOBAL_OFFSET_TABLE_
		relocs='R_386_(PC8|PC16|PC32|PLT32|GOTPC|GOTOFF|GOT32|GOT32X) .*'
		helpers='__x86\.get_pc_thunk\.[a-z]+' ;;
	aarch64)
		class=ELF64 data=little machine=AArch64 pic_visible=no
		relocs='R_AARCH64_(PREL16|PREL32|PREL64|CALL26|JUMP26|CONDBR19|TSTBR14|ADR_PREL_LO21|ADR_PREL_PG_HI21(_NC)?|ADD_ABS_LO12_NC|LDST(8|16|32|64|128)_ABS_LO12_NC|ADR_GOT_PAGE|LD64_GOT_LO12_NC) .*' ;;
	armhf)
		class=ELF32 data=little machine=ARM reserved=_GLOBAL_OFFSET_TABLE_
		relocs='R_ARM_(CALL|JUMP24|PLT32|THM_CALL|THM_JUMP24|THM_JUMP19|THM_JUMP11|THM_JUMP8|REL32|PREL31|GOTOFF32|GOT_PREL|BASE_PREL|GOT_BREL|MOVW_PREL_NC|MOVT_PREL|THM_MOVW_PREL_NC|THM_MOVT_PREL|V4BX) .*' ;;
	mips)
		# GOT-relative, and the %hi of an address only that of _gp_disp.
		class=ELF32 data=big machine='MIPS R3000' reserved=_gp_disp
		relocs='R_MIPS_(GOT16|CALL16|JALR|LO16|PC16|GPREL16|GPREL32|GOT_(PAGE|OFST|DISP|HI16|LO16)|CALL_(HI|LO)16) .*|R_MIPS_HI16 _gp_disp' ;;
	riscv64)
		class=ELF64 data=little machine=RISC-V
		relocs='R_RISCV_(BRANCH|JAL|CALL|CALL_PLT|RVC_BRANCH|RVC_JUMP|PCREL_HI20|PCREL_LO12_I|PCREL_LO12_S|GOT_HI20|RELAX|ALIGN|32_PCREL) .*' ;;
	sparc64)
		class=ELF64 data=big machine='Sparc v9' reserved=_GLOBAL_OFFSET_TABLE_
		relocs='R_SPARC_(WDISP30|WDISP22|WDISP19|WDISP16|WDISP10|WPLT30|DISP8|DISP16|DISP32|DISP64|PC10|PC22|PC_HH22|PC_HM10|PC_LM22|GOTDATA_OP|GOTDATA_OP_HIX22|GOTDATA_OP_LOX10|GOT10|GOT13|GOT22) .*'
		helpers='__sparc_get_pc_thunk\.[a-z0-9]+' ;;
	*)
		echo "check-unit.sh: no rules for target '$1'" >&2
		exit 2 ;;
	esac
}

failed=0
verdict() { # STATUS TEXT...: one rule's line
	if [ "$1" -eq 0 ]; then shift; printf 'ok    %s\n' "$*"; else shift; printf 'FAIL  %s\n' "$*"; failed=1; fi
}
words() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -sd ' ' -; }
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
rules "$target"

# The file is relocatable ELF of the target's class, byte order, machine.
rule_identity() {
	local hdr
	if ! hdr=$("$readelf" -h "$1" 2>&1); then
		verdict 1 "readable as ELF: $hdr"
		return 1
	fi
	field() { printf '%s\n' "$hdr" | sed -n "s/^ *$1: *//p" | sort -u; }
	local c d m t
	c=$(field Class) d=$(field Data) m=$(field Machine) t=$(field Type)
	[ "$c" = "$class" ]; verdict $? "ELF class: $c"
	case $d in *"$data endian"*) true ;; *) false ;; esac; verdict $? "byte order: $d"
	[ "$m" = "$machine" ]; verdict $? "machine: $m"
	case $t in REL*) true ;; *) false ;; esac; verdict $? "type: $t"
}

# The globals are the interface's, all prefixed; nothing common.  nm -g in
# POSIX form is "name type [value size]"; an archive adds "path[member]:"
# lines, whose path may hold blanks.
rule_symbols() {
	local syms defined undefined bare common
	if ! syms=$("$nm" -g --format=posix "$1" 2>&1); then
		verdict 1 "symbols readable: $syms"
		return 1
	fi
	syms=$(printf '%s\n' "$syms" | awk '!/:$/ && NF >= 2')
	defined=$(printf '%s\n' "$syms" | awk '$2 !~ /^[Uwv]$/ { print $1 }' | words)
	undefined=$(printf '%s\n' "$syms" | awk '$2 ~ /^[Uwv]$/ { print $1 }' | unreserved | words)
	bare=$(printf '%s\n' "$syms" | awk -v p="$prefix" 'index($1, p) != 1 { print $1 }' | unreserved | words)
	common=$(printf '%s\n' "$syms" | awk '$2 == "C" { print $1 }' | words)
	# Helpers the compiler adds (PC thunks): prefixed like the rest, and
	# hidden, so that they cannot be called from outside the kernel.
	if [ -n "$helpers" ]; then
		local h
		for h in $(printf '%s\n' "$defined" | tr ' ' '\n' | grep -Ex "$prefix($helpers)"); do
			"$readelf" -sW "$1" | awk -v h="$h" '$8 == h && $6 != "HIDDEN" { bad = 1 } END { exit bad }'
			verdict $? "compiler helper $h is hidden"
		done
		defined=$(printf '%s\n' "$defined" | tr ' ' '\n' | grep -Evx "$prefix($helpers)" | words)
	fi
	[ "$defined" = "$exports" ]; verdict $? "defined global symbols: ${defined:-none} (want $exports)"
	[ "$undefined" = "$imports" ]; verdict $? "undefined global symbols: ${undefined:-none} (want $imports)"
	[ -z "$bare" ]; verdict $? "every global symbol carries $prefix${bare:+; without it: $bare}"
	[ -z "$common" ]; verdict $? "no common symbols${common:+: $common}"
}

# No writable data, but the target's address tables while every word is
# one relocation of the allowed type against read-only data.
rule_data() {
	local sections writable note="" t name pairs width size relocs n bad
	if ! sections=$("$readelf" -S -W "$1" 2>&1); then
		verdict 1 "sections readable: $sections"
		return 1
	fi
	# "[Nr] Name Type Addr Off Size ES Flg ...": allocated, writable, not empty.
	sections=$(printf '%s\n' "$sections" | sed -n 's/^ *\[ *[0-9]*\] //p')
	writable=$(printf '%s\n' "$sections" |
		awk '$2 != "NULL" && $7 ~ /W/ && $7 ~ /A/ && $5 !~ /^0+$/ { print $1 }' | words)
	for t in $tables; do
		IFS='|' read -r name width pairs <<<"$t"
		case " $writable " in *" $name "*) ;; *) continue ;; esac
		size=$((16#$(printf '%s\n' "$sections" | awk -v s="$name" '$1 == s { print $5 }')))
		relocs=$("$readelf" -r -W "$1" | awk -v s="'.rela$name'" '
			/^Relocation section/ { on = ($3 == s); next }
			on && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3, (NF >= 5 ? $5 : "") }')
		n=$(printf '%s\n' "$relocs" | sed '/^$/d' | wc -l)
		bad=$(printf '%s\n' "$relocs" | awk -v pairs="$pairs" '
			BEGIN { np = split(pairs, p, ",") }
			NF { ok = 0
			     for (i = 1; i <= np; i++) { split(p[i], tr, "=")
			         if ($1 == tr[1] && $2 ~ tr[2]) ok = 1 }
			     if (!ok) print }' | wc -l)
		if [ "$bad" -eq 0 ] && [ $((n * width)) -eq "$size" ]; then
			writable=$(printf '%s\n' "$writable" | tr ' ' '\n' | grep -vxF "$name" | words)
			note="$note ($name: $n words, each an allowed address)"
		fi
	done
	[ -z "$writable" ]; verdict $? "no writable data${writable:+: $writable}$note"
}

# Every relocation against code is of a kind that needs no fix-up of the
# text at load time.
rule_relocations() {
	local all bad
	all=$("$readelf" -r -W "$1" | awk '
		/^Relocation section/ { name = $3; gsub(/'"'"'/, "", name); on = (name ~ /^\.rela?\.text/); next }
		on && NF >= 3 && $1 ~ /^[0-9a-f]+$/ { print $3, (NF >= 5 ? $5 : "") }' | sort -u)
	bad=$(printf '%s\n' "$all" | sed '/^$/d' | grep -Evx "$relocs" | sed 's/ $//' | tr ' ' '@' | words | tr '@' ' ')
	[ -z "$bad" ]; verdict $? "code relocations all PC-relative: $(printf '%s\n' "$all" | awk '{ print $1 }' | words)${bad:+; not: $bad}"
	if [ "$pic_visible" = no ]; then
		echo "note  code relocations: $target code built without -fPIC carries the same types, so this rule cannot tell it from position-independent code"
	fi
}

# The debug records name the routines under their plain names.
rule_debug() {
	local names missing='' n
	names=$("$readelf" --debug-dump=info "$1" 2>/dev/null |
		sed -n 's/.*DW_AT_name *:.*: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p; s/.*DW_AT_name *: \([A-Za-z_][A-Za-z0-9_]*\)$/\1/p')
	for n in $plain_exports $plain_imports; do
		printf '%s\n' "$names" | grep -qx "$n" || missing="$missing $n"
	done
	[ -z "$missing" ]; verdict $? "debug records name: $plain_exports $plain_imports${missing:+; missing:$missing}"
}

for f in "$@"; do
	echo "== $f"
	rule_identity "$f" || continue
	rule_symbols "$f" || continue
	rule_data "$f" || continue
	rule_relocations "$f"
	rule_debug "$f"
	if bytes=$(code_bytes "$objdump" "$f"); then
		echo "info  code: $bytes bytes in all text sections"
	else
		verdict 1 "code sections readable by $objdump"
	fi
done
exit $failed
