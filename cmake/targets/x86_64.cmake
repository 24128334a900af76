# x86_64.cmake - target row: x86-64, the development machine
# SPDX-License-Identifier: MIT

set(t_triple x86_64-linux-gnu)
set(t_processor x86_64)
set(t_spellings "x86_64|amd64|x64")
set(t_class ELF64)
set(t_data little)
set(t_machine "Advanced Micro Devices X86-64")
set(t_relocs "R_X86_64_(PC8|PC16|PC32|PC64|PLT32|GOTPCREL|GOTPCRELX|REX_GOTPCRELX) .*")
set(t_fp_insns "%[xyz]mm[0-9]|%st|^f[a-z]+ ")
# An address word, by which the sections of instrumentation flags are judged.
set(t_word "8|R_X86_64_64")
# -pg calls mcount here (the C library defines _mcount too).
set(t_mcount mcount)
