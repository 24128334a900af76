/* cmdline.h - the command line into words, a word into name=value */
/* SPDX-License-Identifier: MIT */

#ifndef CMDLINE_H
#define CMDLINE_H

#include <stddef.h>
#include <stdint.h>

struct word {
	int index;
	char *text; /* terminated, len bytes */
	size_t len;
	int cut; /* the command line was cut inside this word */
};

/* Copy what is split of the command line of len bytes at v to buf: the
 * bytes before its first 0 byte (a C string ends there), at most size - 1
 * of them, then a 0.  Returns that 0 byte's offset, or len; *cut: the
 * limit fell inside a word, which a blank or a 0 byte right at it does
 * not. */
uint32_t cmdline_take(const unsigned char *v, uint32_t len, char *buf,
                      size_t size, int *cut);

typedef void (*word_fn)(const struct word *w, void *arg);

/* Call f for each word of line on blanks, in order; a run of blanks gives
 * empty words.  cut: line is the start of a longer command line, and the
 * limit fell inside its last word. */
void cmdline_words(char *line, int cut, word_fn f, void *arg);

/* Split a word at its first "=": *name is the word up to it, *value what
 * follows, or null when there is no "=". */
void cmdline_name_value(char *word, char **name, char **value);

#endif
