# ppc64le.cmake - target row: 64-bit little-endian PowerPC, ELFv2, unsigned char
# SPDX-License-Identifier: MIT

set(t_triple powerpc64le-linux-gnu)
set(t_processor ppc64le)
set(t_spellings "powerpc64le|ppc64le")
set(t_qemu qemu-ppc64le-static)
# -msoft-float would change the ELFv2 float ABI marks.
set(t_unit_flags -mno-altivec -mno-vsx)
set(t_class ELF64)
set(t_data little)
set(t_machine PowerPC64)
set(t_relocs "R_PPC64_(REL24|REL24_NOTOC|REL14|REL32|REL64|TOC16(_HA|_LO|_LO_DS|_DS)?|REL16(_HA|_LO)?) .*")
set(t_reserved .TOC.)
# libgcc's out-of-line register save and restore.
set(t_abi_imports "_(rest|save)gpr[01]_[0-9]+")
set(t_fp_insns "^(lf|stf|f[a-z]|mffs|mtfs|lvx|stvx|v[a-z]|xs|xv|lxv|stxv)")
set(t_pic_visible no)
