/* stdint.h - for the tree walk's proof: the fixed-width types fdt.h uses */
/* SPDX-License-Identifier: MIT */

#ifndef PROOF_STDINT_H
#define PROOF_STDINT_H

/* int is 32 bits and long long 64 on every model the proof runs on. */
typedef unsigned int uint32_t;
typedef unsigned long long uint64_t;

_Static_assert(sizeof(uint32_t) == 4 && sizeof(uint64_t) == 8,
               "the machine model's int is 32 bits, its long long 64");

#endif /* PROOF_STDINT_H */
