/* hooks-mcount.c - the count of _mcount's calls, for a unit built -pg */
/* SPDX-License-Identifier: MIT */

#include "kernel.h"

int mcount_calls;

/* The unit's functions were traced: _mcount was called. */
void
mcount_counts(struct hook_counts *c)
{
	c->what = "_mcount calls from the unit";
	c->hooks = "_mcount";
	c->calls = mcount_calls;
	c->bad = mcount_calls == 0;
}
