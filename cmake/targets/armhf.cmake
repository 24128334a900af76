# armhf.cmake - target row: 32-bit little-endian Arm (Thumb-2), unsigned char
# SPDX-License-Identifier: MIT

set(t_triple arm-linux-gnueabihf)
set(t_processor arm)
set(t_spellings "arm|armhf|armel|armv[0-9]+[a-z]*")
set(t_qemu qemu-arm-static)
set(t_unit_flags -mgeneral-regs-only)
set(t_class ELF32)
set(t_data little)
set(t_machine ARM)
string(CONCAT t_relocs "R_ARM_(CALL|JUMP24|PLT32|THM_CALL|THM_JUMP24|THM_JUMP19|THM_JUMP11|THM_JUMP8|REL32|PREL31|"
	"GOTOFF32|GOT_PREL|BASE_PREL|GOT_BREL|MOVW_PREL_NC|MOVT_PREL|THM_MOVW_PREL_NC|THM_MOVT_PREL|V4BX) .*")
set(t_reserved _GLOBAL_OFFSET_TABLE_)
set(t_fp_insns "^v[a-z]+|[ ,{]([sdq][0-9]+)([ ,}]|$)")
set(t_fp_copy_core_regs yes)
# -pg calls the EABI's profiling entry.
set(t_mcount __gnu_mcount_nc)
