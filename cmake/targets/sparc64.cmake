# sparc64.cmake - target row: 64-bit big-endian SPARC, signed char
# SPDX-License-Identifier: MIT

set(t_triple sparc64-linux-gnu)
set(t_processor sparc64)
set(t_qemu qemu-sparc64-static)
set(t_unit_flags -mno-fpu)
set(t_class ELF64)
set(t_data big)
set(t_machine "Sparc v9")
string(CONCAT t_relocs "R_SPARC_(WDISP30|WDISP22|WDISP19|WDISP16|WDISP10|WPLT30|DISP8|DISP16|DISP32|DISP64|PC10|PC22|"
	"PC_HH22|PC_HM10|PC_LM22|GOTDATA_OP|GOTDATA_OP_HIX22|GOTDATA_OP_LOX10|GOT10|GOT13|GOT22) .*")
set(t_reserved _GLOBAL_OFFSET_TABLE_)
set(t_helpers "__sparc_get_pc_thunk\\.[a-z0-9]+")
set(t_fp_insns "%f[0-9]+")
