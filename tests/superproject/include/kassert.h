/* kassert.h - the superproject kernel's own KASSERT */
/* SPDX-License-Identifier: MIT */
#ifndef KASSERT_H
#define KASSERT_H

void kern_panic(const char *what);

#define KASSERT(e) ((e) ? (void)0 : kern_panic(#e))

#endif
