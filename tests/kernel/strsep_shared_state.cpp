/* strsep_shared_state.cpp - tests only: the unit with a hidden static */
/* SPDX-License-Identifier: MIT */

/*
 * The unit's own routine, under another name and kept to this file, and
 * in front of it the cache a careless port might add: the list copied
 * into one buffer, kept from call to call and copied again only when the
 * list differs from it.  Alone, a core gets what the unit gives, reports
 * and all (they come from the unit's text, file and lines included).  Two
 * at once share the buffer: one scans with the list the other copied.
 * The buffer lies in a section marked read-only, which the unit's check
 * and the kernel's check of its .got2 words take for constant: nothing
 * static shows it.
 */

#include <zenkns.h>

extern "C" {
static char *unit_strsep(char **stringp, const char *delim);
}
#define strsep unit_strsep
#include "strsep.cpp"
#undef strsep

/* The buffer, in a section marked read-only, written all the same: a
 * symbol of this file's alone. */
#define KEPT_MAX 80
__asm__(".pushsection .rodata.kept, \"a\", @progbits\n"
        "kept:\n\t.space 80\n"
        ".popsection");
extern "C" char kept[KEPT_MAX];

namespace {

constexpr unsigned kept_max = KEPT_MAX;

/* The list's length, or kept_max where it is longer than that. */
unsigned
list_length(const char *delim)
{
	unsigned n = 0;

	while (n < kept_max && delim[n] != '\0')
		n++;
	return n;
}

} // namespace

extern "C" char *
strsep(char **stringp, const char *delim)
{
	if (stringp == nullptr || delim == nullptr)
		return unit_strsep(stringp, delim);
	unsigned n = list_length(delim);
	if (n == kept_max)
		return unit_strsep(stringp, delim);
	unsigned i = 0;
	while (i <= n && kept[i] == delim[i])
		i++;
	if (i <= n)
		for (i = 0; i <= n; i++)
			kept[i] = delim[i];
	return unit_strsep(stringp, kept);
}
