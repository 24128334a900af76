# aarch64.cmake - target row: 64-bit little-endian Arm, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple aarch64-linux-gnu)
set(t_processor aarch64)
set(t_spellings "aarch64|arm64")
set(t_qemu qemu-aarch64-static)
set(t_unit_flags -mgeneral-regs-only)
set(t_class ELF64)
set(t_data little)
set(t_machine AArch64)
string(CONCAT t_relocs "R_AARCH64_(PREL16|PREL32|PREL64|CALL26|JUMP26|CONDBR19|TSTBR14|ADR_PREL_LO21|"
	"ADR_PREL_PG_HI21(_NC)?|ADD_ABS_LO12_NC|LDST(8|16|32|64|128)_ABS_LO12_NC|ADR_GOT_PAGE|LD64_GOT_LO12_NC) .*")
set(t_fp_insns "^f[a-z]+|[ ,[]([bhsdqv][0-9]+)([ ,.]|\\]|$)")
set(t_pic_visible no)
