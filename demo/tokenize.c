/* tokenize.c - demo: split a string with zenkns_strsep, show every call */
/* SPDX-License-Identifier: MIT */

#include <zenkns.h>

#include <errno.h>
#include <getopt.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "quote.h"

/* Splits a writable copy of a string with zenkns_strsep and prints, for each call, the token
   returned and where the cursor stands. The string comes from the defaults below, the arguments or
   a file, and main holds it in one heap buffer. After the last token the whole buffer is printed,
   so that the zeros written over delimiters show. With -n, one more call goes through the reporter
   below, which must return for the result to be printed. */
static const char default_string[] = "root=/dev/sd0a console=ttyS0,115200 -s";
static const char default_delims[] = " =";

/*
 * The kernel's assertion reporter, as a stand-in: print the report the
 * kernel would, on a line of its own, and return.
 */
void
zenkns_kern_assert(const char *fmt, ...)
{
	va_list ap;

	fputs("kern_assert: ", stdout);
	va_start(ap, fmt);
	vprintf(fmt, ap);
	va_end(ap);
	putchar('\n');
}

static void
usage(FILE *to)
{
	fprintf(to,
	        "usage: tokenize [-n] [string delimiters]\n"
	        "       tokenize [-n] -f file delimiters\n"
	        "  Splits string at any byte of delimiters, one zenkns_strsep "
	        "call at a time,\n"
	        "  and shows each token, the cursor after each call and the "
	        "buffer at the end.\n"
	        "  default: '%s' with '%s'\n"
	        "  -f file  take the string from file ('-': standard input), "
	        "up to its first 0 byte\n"
	        "  -n       also call with a null delimiter list, to show the "
	        "assertion report\n"
	        "  -h       show this and exit\n",
	        default_string, default_delims);
}

/* Does not return, so main carries on after a call to it only when the arguments were right. */
static void
misuse(const char *what)
{
	fprintf(stderr, "tokenize: %s\n", what);
	usage(stderr);
	exit(2);
}

/* The whole of a file (or standard input for "-"), with a 0 after it. */
static char *
slurp(const char *path, size_t *len)
{
	FILE *f = strcmp(path, "-") == 0 ? stdin : fopen(path, "rb");
	size_t cap = 4096, n = 0;
	char *buf = malloc(cap);

	if (f == NULL || buf == NULL) {
		fprintf(stderr, "tokenize: %s: %s\n", path, strerror(errno));
		exit(1);
	}
	int err = 0;
	for (;;) {
		/* Cleared before the read and saved right after it, so that a failure is not blamed on an
		   older errno. */
		errno = 0;
		/* One byte stays free for the final 0: the first read takes up to 4095 bytes, and after
		   doubling to 8192 the next takes up to 4096. */
		n += fread(buf + n, 1, cap - n - 1, f);
		err = errno;
		/* A short count means end of file or an error; ferror tells them apart after the loop. */
		if (n < cap - 1)
			break;
		char *more = realloc(buf, cap *= 2);
		if (more == NULL) {
			perror("tokenize");
			exit(1);
		}
		buf = more;
	}
	if (ferror(f)) {
		fprintf(stderr, "tokenize: %s: %s\n", path,
		        err != 0 ? strerror(err) : "read error");
		exit(1);
	}
	if (f != stdin)
		fclose(f);
	buf[n] = '\0';
	*len = strlen(buf);
	return buf;
}

static void
put(char c, void *arg)
{
	(void)arg;
	putchar(c);
}

/* Print n bytes quoted, as the kernel and the tests do. */
static void
quote(const char *p, size_t n)
{
	quote_bytes(p, n, put, NULL);
}

int
main(int argc, char **argv)
{
	static const struct option longopts[] = {
		{"help", no_argument, NULL, 'h'},
		{NULL, 0, NULL, 0},
	};
	const char *str = default_string;
	const char *delims = default_delims;
	const char *file = NULL;
	int nulltest = 0;
	int opt;

	/* getopt's own messages would name the program by its whole path. */
	opterr = 0;
	/* The leading + stops at the first operand, so in "tokenize a -n" the -n is the delimiter
	   list. */
	while ((opt = getopt_long(argc, argv, "+:f:hn", longopts, NULL)) !=
	       -1) {
		switch (opt) {
		case 'f':
			file = optarg;
			break;
		case 'h':
			usage(stdout);
			return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
		case 'n':
			nulltest = 1;
			break;
		case ':':
			fprintf(stderr, "tokenize: -%c needs an argument\n",
			        optopt);
			usage(stderr);
			return 2;
		default:
			fprintf(stderr, "tokenize: unknown option %s\n",
			        argv[optind - 1]);
			usage(stderr);
			return 2;
		}
	}
	argc -= optind;
	argv += optind;

	char *buf;
	size_t len;
	if (file != NULL) {
		if (argc != 1)
			misuse("-f takes the delimiters as the one argument");
		delims = argv[0];
		buf = slurp(file, &len);
	} else {
		if (argc == 2) {
			str = argv[0];
			delims = argv[1];
		} else if (argc == 1) {
			misuse("a string needs its delimiters too");
		} else if (argc != 0) {
			misuse("too many arguments");
		}
		len = strlen(str);
		buf = malloc(len + 1);
		if (buf == NULL) {
			perror("tokenize");
			return 1;
		}
		/* zenkns_strsep writes into the string, so the constant default cannot be passed itself. */
		memcpy(buf, str, len + 1);
	}

	printf("string     ");
	quote(buf, len);
	printf(" (%zu byte%s)\ndelimiters ", len, len == 1 ? "" : "s");
	quote(delims, strlen(delims));
	printf("\n\n");

	char *cur = buf;
	char *tok;
	int i = 0;
	/* Runs once more after the cursor turns null: "a,b" split at "," takes three calls, giving a
	   with cursor +2, b with cursor null, then a null token. */
	do {
		tok = zenkns_strsep(&cur, delims);
		printf("call %2d  ", i++);
		if (tok == NULL)
			printf("token null");
		else {
			printf("token ");
			quote(tok, strlen(tok));
		}
		if (cur == NULL)
			printf("  cursor null\n");
		else
			printf("  cursor +%td\n", cur - buf);
	} while (tok != NULL);

	printf("\nbuffer     ");
	/* len dates from before the split; strlen would now stop at the first zeroed delimiter. */
	quote(buf, len + 1);
	printf("\n");

	if (nulltest) {
		/* The loop left the cursor null; it is set again so that "untouched" can be told from
		   "moved". */
		cur = buf;
		printf("\nnull delimiter list:\n");
		tok = zenkns_strsep(&cur, NULL);
		printf("result %s, cursor %s\n", tok == NULL ? "null" : "set",
		       cur == buf ? "untouched" : "moved");
	}
	free(buf);
	if (fflush(stdout) != 0 || ferror(stdout)) {
		fprintf(stderr, "tokenize: write error: %s\n", strerror(errno));
		return 1;
	}
	return 0;
}
