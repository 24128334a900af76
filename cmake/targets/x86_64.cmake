# x86_64.cmake - target row: x86-64, the development machine
# SPDX-License-Identifier: MIT

set(t_triple x86_64-linux-gnu)
set(t_processor x86_64)
set(t_spellings "x86_64|amd64|x64")
set(t_qemu "")
set(t_packages "")
set(t_unit_flags "")
set(t_class ELF64)
set(t_data little)
set(t_machine "Advanced Micro Devices X86-64")
set(t_relocs "R_X86_64_(PC8|PC16|PC32|PC64|PLT32|GOTPCREL|GOTPCRELX|REX_GOTPCRELX) .*")
set(t_reserved "")
set(t_helpers "")
# Compiler helpers the unit may call, supplied under these names by the
# kernel or libgcc: the profiling hooks of -pg.
set(t_abi_imports "mcount|__fentry__")
# The check's float rule: instructions (mnemonic and operands, as objdump
# shows them) that use floating-point or vector registers, and the float
# ABI attribute (readelf -A) of an object built for hard float.
set(t_fp_insns "%[xyz]mm[0-9]|%st|^f[a-z]+ ")
set(t_fp_attribute "")
set(t_tables "")
set(t_pic_visible yes)
