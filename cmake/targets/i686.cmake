# i686.cmake - target row: 32-bit little-endian x86, signed char
# SPDX-License-Identifier: MIT

set(t_triple i686-linux-gnu)
set(t_processor i686)
set(t_spellings "i[3-6]86|x86")
set(t_qemu qemu-i386-static)
set(t_unit_flags -mgeneral-regs-only)
set(t_class ELF32)
set(t_data little)
set(t_machine "Intel 80386")
set(t_relocs "R_386_(PC8|PC16|PC32|PLT32|GOTPC|GOTOFF|GOT32|GOT32X) .*")
set(t_reserved _GLOBAL_OFFSET_TABLE_)
set(t_helpers "__x86\\.get_pc_thunk\\.[a-z]+")
set(t_fp_insns "%[xyz]mm[0-9]|%st|^f[a-z]+ ")
# -pg calls mcount here (the C library defines _mcount too).
set(t_mcount mcount)
