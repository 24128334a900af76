/* stddef.h - for the tree walk's proof: size_t and NULL, on the model */
/* SPDX-License-Identifier: MIT */

#ifndef PROOF_STDDEF_H
#define PROOF_STDDEF_H

/* The type of sizeof, which is the machine model's. */
typedef __typeof__(sizeof 0) size_t;

#define NULL ((void *)0)

#endif /* PROOF_STDDEF_H */
