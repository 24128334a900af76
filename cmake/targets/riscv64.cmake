# riscv64.cmake - target row: 64-bit little-endian RISC-V, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple riscv64-linux-gnu)
set(t_processor riscv64)
set(t_qemu qemu-riscv64-static)
# No unit flags: Debian's riscv64 is lp64d, and an object without the D
# extension's float ABI does not link with it.  The routine uses no
# floating-point register all the same.
set(t_class ELF64)
set(t_data little)
set(t_machine RISC-V)
string(CONCAT t_relocs "R_RISCV_(BRANCH|JAL|CALL|CALL_PLT|RVC_BRANCH|RVC_JUMP|PCREL_HI20|PCREL_LO12_I|PCREL_LO12_S|"
	"GOT_HI20|RELAX|ALIGN|32_PCREL) .*")
set(t_fp_insns "^f[a-z]|(^|[ ,(])f(t|a|s)[0-9]+")
