/* kassert.h - a kernel's own header of that name, which the unit must never read */
/* SPDX-License-Identifier: MIT */
#error "the superproject's include directories reached the unit"
