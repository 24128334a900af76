# mips.cmake - target row: 32-bit big-endian MIPS, signed char
# SPDX-License-Identifier: MIT

set(t_triple mips-linux-gnu)
set(t_processor mips)
set(t_qemu qemu-mips-static)
set(t_unit_flags -msoft-float)
set(t_class ELF32)
set(t_data big)
set(t_machine "MIPS R3000")
# GOT-relative, and the %hi of an address only that of _gp_disp.
string(CONCAT t_relocs "R_MIPS_(GOT16|CALL16|JALR|LO16|PC16|GPREL16|GPREL32|GOT_(PAGE|OFST|DISP|HI16|LO16)|"
	"CALL_(HI|LO)16) .*|R_MIPS_HI16 _gp_disp")
set(t_reserved _gp_disp)
set(t_fp_insns "\\$f[0-9]+|^(l|s)[wd]c1|^m[tf]c1|^[a-z]+\\.[sd]( |$)")
set(t_fp_attribute "Tag_GNU_MIPS_ABI_FP: Hard float")
