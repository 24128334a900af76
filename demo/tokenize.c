/* tokenize.c - demo: split a string with zenkns_strsep, show every call */

#include <libkern.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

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
usage(void)
{
	fprintf(stderr,
	        "usage: tokenize [-n] [string delimiters]\n"
	        "  Splits string at any byte of delimiters, one zenkns_strsep "
	        "call at a time,\n"
	        "  and shows each token, the cursor after each call and the "
	        "buffer at the end.\n"
	        "  default: '%s' with '%s'\n"
	        "  -n  also call with a null delimiter list, to show the "
	        "assertion report\n",
	        default_string, default_delims);
	exit(2);
}

/* Print n bytes quoted, escaping all but printable ASCII. */
static void
quote(const char *p, size_t n)
{
	putchar('"');
	for (size_t i = 0; i < n; i++) {
		unsigned char c = (unsigned char)p[i];
		if (c == '\0')
			fputs("\\0", stdout);
		else if (c == '"' || c == '\\')
			printf("\\%c", c);
		else if (c >= 0x20 && c < 0x7f)
			putchar(c);
		else
			printf("\\x%02x", c);
	}
	putchar('"');
}

int
main(int argc, char **argv)
{
	const char *str = default_string;
	const char *delims = default_delims;
	int nulltest = 0;
	int opt;

	while ((opt = getopt(argc, argv, "n")) != -1) {
		if (opt == 'n')
			nulltest = 1;
		else
			usage();
	}
	argc -= optind;
	argv += optind;
	if (argc == 2) {
		str = argv[0];
		delims = argv[1];
	} else if (argc != 0) {
		usage();
	}

	size_t len = strlen(str);
	char *buf = malloc(len + 1);
	if (buf == NULL) {
		perror("tokenize");
		return 1;
	}
	memcpy(buf, str, len + 1);

	printf("string     ");
	quote(buf, len);
	printf(" (%zu bytes)\ndelimiters ", len);
	quote(delims, strlen(delims));
	printf("\n\n");

	char *cur = buf;
	char *tok;
	int i = 0;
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
	quote(buf, len + 1);
	printf("\n");

	if (nulltest) {
		cur = buf;
		printf("\nnull delimiter list:\n");
		tok = zenkns_strsep(&cur, NULL);
		printf("result %s, cursor %s\n", tok == NULL ? "null" : "set",
		       cur == buf ? "untouched" : "moved");
	}
	free(buf);
	return 0;
}
