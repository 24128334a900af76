/* kassert.h - a kernel's own header of that name, never read by the unit */
/* SPDX-License-Identifier: MIT */
#error "the superproject's include directories reached the unit"
