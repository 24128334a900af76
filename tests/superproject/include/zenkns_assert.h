/* zenkns_assert.h - the unit's private header's name: a trap for its compile */
/* SPDX-License-Identifier: MIT */
#error "the superproject's include directories reached the unit"
