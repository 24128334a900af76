# i686.cmake - target row: 32-bit little-endian x86, signed char
# SPDX-License-Identifier: MIT

set(t_triple i686-linux-gnu)
set(t_processor i686)
set(t_spellings "i[3-6]86|x86")
set(t_qemu qemu-i386-static)
set(t_packages "g++-i686-linux-gnu:i686-linux-gnu-g++")
set(t_unit_flags -mgeneral-regs-only)
set(t_class ELF32)
set(t_data little)
set(t_machine "Intel 80386")
set(t_relocs "R_386_(PC8|PC16|PC32|PLT32|GOTPC|GOTOFF|GOT32|GOT32X) .*")
set(t_reserved _GLOBAL_OFFSET_TABLE_)
# The PC thunk: prefixed like every global, allowed only hidden.
set(t_helpers "__x86\\.get_pc_thunk\\.[a-z]+")
# Compiler helpers the unit may call, supplied under these names by the
# kernel or libgcc: the profiling hook of -pg.
set(t_abi_imports "mcount")
# The check's float rule: instructions (mnemonic and operands, as objdump
# shows them) that use floating-point or vector registers, and the float
# ABI attribute (readelf -A) of an object built for hard float.
set(t_fp_insns "%[xyz]mm[0-9]|%st|^f[a-z]+ ")
set(t_fp_attribute "")
set(t_tables "")
set(t_pic_visible yes)
