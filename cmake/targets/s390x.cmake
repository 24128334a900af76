# s390x.cmake - target row: 64-bit big-endian IBM Z, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple s390x-linux-gnu)
set(t_processor s390x)
set(t_qemu qemu-s390x-static)
set(t_unit_flags -msoft-float -mno-vx)
set(t_class ELF64)
set(t_data big)
set(t_machine "IBM S/390")
set(t_relocs "R_390_(PC16|PC16DBL|PC32|PC32DBL|PC64|PLT16DBL|PLT32|PLT32DBL|PLT64|GOTENT|GOTPCDBL) .*")
set(t_fp_insns "%[fv][0-9]+")
set(t_pic_visible no)
