# ppc64.cmake - target row: 64-bit big-endian PowerPC, ELFv1, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple powerpc64-linux-gnu)
set(t_processor ppc64)
set(t_spellings "powerpc64|ppc64")
set(t_qemu qemu-ppc64-static)
# -msoft-float would change the ELFv1 float ABI marks.
set(t_unit_flags -mno-altivec -mno-vsx)
set(t_class ELF64)
set(t_data big)
set(t_machine PowerPC64)
set(t_relocs "R_PPC64_(REL24|REL14|REL32|REL64|TOC16(_HA|_LO|_LO_DS|_DS)?|REL16(_HA|_LO)?) .*")
# libgcc's out-of-line register save and restore.
set(t_abi_imports "_(rest|save)gpr[01]_[0-9]+")
set(t_fp_insns "^(lf|stf|f[a-z]|mffs|mtfs|lvx|stvx|v[a-z]|xs|xv|lxv|stxv)")
# Function descriptors: the code's address and the TOC's.
set(t_tables ".opd|12|R_PPC64_ADDR64=^\\.text,R_PPC64_TOC=^$")
set(t_pic_visible no)
