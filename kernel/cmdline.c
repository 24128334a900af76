/* cmdline.c - the command line into words, a word into name=value */
/* SPDX-License-Identifier: MIT */

#include "cmdline.h"

#include <libkern.h>

void
cmdline_words(char *line, int cut, word_fn f, void *arg)
{
	char *cur = line;
	struct word w = {0, NULL, 0, 0};

	while ((w.text = zenkns_strsep(&cur, " ")) != NULL) {
		for (w.len = 0; w.text[w.len] != '\0'; w.len++)
			;
		w.cut = cut && cur == NULL;
		f(&w, arg);
		w.index++;
	}
}

void
cmdline_name_value(char *word, char **name, char **value)
{
	*value = word;
	*name = zenkns_strsep(value, "=");
}
