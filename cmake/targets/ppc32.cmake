# ppc32.cmake - target row: 32-bit big-endian PowerPC, the unit that ships
# SPDX-License-Identifier: MIT

set(t_triple powerpc-linux-gnu)
set(t_processor powerpc)
# As kernels' toolchain files spell it: the family, or a core that runs
# 32-bit code, with or without ppc or mpc before it (440, ppc750, 7450,
# 603e, mpc8548, mpc83xx, e300c3, e500mc, e5500, e6500, g4, ...); never a
# 64-bit family name (ppc64, powerpc64: the ppc64 row's).
string(CONCAT t_spellings "(powerpc|ppc)(32|spe)?|"
	"(powerpc-?|ppc-?|mpc)?(4[0-7][0-9x]|5[0-9x][0-9x][0-9x]|6[0-3][0-9x]|[78][0-9x][0-9x][0-9x]?)[a-z0-9_-]*|"
	"mpc[0-9]+[a-z0-9_-]*|e(200|300|500|600|5500|6500)[a-z0-9_-]*|g[34]|titan")
set(t_qemu qemu-ppc-static)
# Cores without the classic FPU: Debian's C library is hard-float and
# saves floating-point registers as it starts, so no hosted test program
# runs there; the bare-metal kernel runs the suite on them.
string(CONCAT t_qemu_cpus_without_fpu "40[0-9].*|e500|e500v[12].*|e500_v[0-9]+|mpc854[0-9].*|"
	"mpc8540.*|mpc8541.*|mpc8543.*|mpc8544.*|mpc8545.*|mpc8547.*|mpc8548.*")
set(t_unit_flags -msoft-float -mno-altivec)
# GCC's default on Debian, not clang's: an object marked for the old BSS
# PLT would make every program linked with it writable and executable.
set(t_unit_flags_clang -msecure-plt)
set(t_class ELF32)
set(t_data big)
set(t_machine PowerPC)
# PC-relative; and -mlongcall's inline PLT sequence, whose PLT16 halves are
# offsets from the .got2 base in r30 and whose PLTSEQ/PLTCALL only mark
# the sequence: the linker fills them all in, the text needs no fix-up.
string(CONCAT t_relocs "R_PPC_(REL24|REL14(_BRTAKEN|_BRNTAKEN)?|LOCAL24PC|PLTREL24|REL32|REL16(_LO|_HI|_HA)?|"
	"PLT16_(HA|LO)|PLTSEQ|PLTCALL) .*")
# libgcc's out-of-line register save and restore (-Os).
set(t_abi_imports "_(rest|save)(32)?gpr0?_[0-9]+(_[xt])?|_(rest|save)fpr_[0-9]+(_[xt])?")
set(t_fp_insns "^(lf|stf|f[a-z]|mffs|mtfs|lvx|stvx|v[a-z]|ev[a-z]|xs|xv|lxv|stxv)")
set(t_fp_attribute "Tag_GNU_Power_ABI_FP: hard float")
# -fPIC code reaches its constants through .got2, one address a word.
set(t_tables ".got2|4|R_PPC_ADDR32=^\\.rodata")
# An address word, by which the sections of instrumentation flags are judged.
set(t_word "4|R_PPC_ADDR32")
