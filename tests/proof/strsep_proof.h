/* strsep_proof.h - for the proof: C nullptr and bool, kern_assert's contract */
/* SPDX-License-Identifier: MIT */

/*
 * prove.sh has the preprocessor include this before the routine's source;
 * the build never sees it.
 */
#ifndef STRSEP_PROOF_H
#define STRSEP_PROOF_H

#ifdef __cplusplus
#error "the proof reads strsep.cpp as C"
#endif

/* What the source uses of C++: its null pointer constant and bool. */
#define nullptr ((void *)0)
#define bool _Bool

/*
 * The kernel's reporter, as the proof assumes it: it may return, and it
 * changes nothing but a state of its own, kern_assert_state, which stands
 * for all it does (printing, counting, recording).  Its body is the
 * kernel's, outside the proof.
 */
/*@ ghost int kern_assert_state; */

/*@ assigns kern_assert_state; */
void kern_assert(const char *fmt, ...);

#endif /* STRSEP_PROOF_H */
