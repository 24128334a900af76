/* cmdline.c - the command line into words, a word into name=value */
/* SPDX-License-Identifier: MIT */

#include "cmdline.h"

#include <zenkns.h>

uint32_t
cmdline_take(const unsigned char *v, uint32_t len, char *buf, size_t size,
             int *cut)
{
	uint32_t end = 0;

	while (end < len && v[end] != 0)
		end++;
	/* size must be at least 1, as size - 1 would wrap at 0; with size 8, a 9-byte line keeps 7
	   bytes and the 0. */
	size_t n = end < size - 1 ? end : size - 1;
	for (size_t i = 0; i < n; i++)
		buf[i] = (char)v[i];
	buf[n] = '\0';
	*cut = n < end && v[n] != ' ';
	return end;
}

void
cmdline_words(char *line, int cut, word_fn f, void *arg)
{
	char *cur = line;
	struct word w = {0, NULL, 0, 0};

	while ((w.text = zenkns_strsep(&cur, " ")) != NULL) {
		for (w.len = 0; w.text[w.len] != '\0'; w.len++)
			;
		/* cur is null only once the last word is taken, the one word the limit can have cut. */
		w.cut = cut && cur == NULL;
		f(&w, arg);
		/* Empty words take an index too: in "a  b", with two blanks, b has index 2. */
		w.index++;
	}
}

void
cmdline_name_value(char *word, char **name, char **value)
{
	*value = word;
	*name = zenkns_strsep(value, "=");
}
