# s390x.cmake - target row: 64-bit big-endian IBM Z, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple s390x-linux-gnu)
set(t_processor s390x)
set(t_spellings "s390x")
set(t_qemu qemu-s390x-static)
set(t_packages "g++-s390x-linux-gnu:s390x-linux-gnu-g++")
set(t_unit_flags -msoft-float -mno-vx)
set(t_class ELF64)
set(t_data big)
set(t_machine "IBM S/390")
set(t_relocs "R_390_(PC16|PC16DBL|PC32|PC32DBL|PC64|PLT16DBL|PLT32|PLT32DBL|PLT64|GOTENT|GOTPCDBL) .*")
set(t_reserved "")
set(t_helpers "")
# Compiler helpers the unit may call, supplied under these names by the
# kernel or libgcc: the profiling hook of -pg.
set(t_abi_imports "_mcount")
# The check's float rule: instructions (mnemonic and operands, as objdump
# shows them) that use floating-point or vector registers, and the float
# ABI attribute (readelf -A) of an object built for hard float.
set(t_fp_insns "%[fv][0-9]+")
set(t_fp_attribute "")
set(t_tables "")
set(t_pic_visible no)
