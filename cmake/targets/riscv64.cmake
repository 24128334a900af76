# riscv64.cmake - target row: 64-bit little-endian RISC-V, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple riscv64-linux-gnu)
set(t_processor riscv64)
set(t_spellings "riscv64")
set(t_qemu qemu-riscv64-static)
set(t_packages "g++-riscv64-linux-gnu:riscv64-linux-gnu-g++")
# Nothing: Debian's riscv64 is lp64d, and an object without the D
# extension's float ABI does not link with it.  The routine uses no
# floating-point register all the same.
set(t_unit_flags "")
set(t_class ELF64)
set(t_data little)
set(t_machine RISC-V)
set(t_relocs "R_RISCV_(BRANCH|JAL|CALL|CALL_PLT|RVC_BRANCH|RVC_JUMP|PCREL_HI20|PCREL_LO12_I|PCREL_LO12_S|GOT_HI20|RELAX|ALIGN|32_PCREL) .*")
set(t_reserved "")
set(t_helpers "")
# Compiler helpers the unit may call, supplied under these names by the
# kernel or libgcc: the profiling hook of -pg.
set(t_abi_imports "_mcount")
# The check's float rule: instructions (mnemonic and operands, as objdump
# shows them) that use floating-point or vector registers, and the float
# ABI attribute (readelf -A) of an object built for hard float.
set(t_fp_insns "^f[a-z]|(^|[ ,(])f(t|a|s)[0-9]+")
set(t_fp_attribute "")
set(t_tables "")
set(t_pic_visible yes)
