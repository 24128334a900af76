/* fdt.c - /chosen/bootargs from the flattened device tree QEMU hands over */
/* SPDX-License-Identifier: MIT */

#include "kernel.h"

#define FDT_MAGIC      0xd00dfeedu
#define FDT_BEGIN_NODE 1
#define FDT_END_NODE   2
#define FDT_PROP       3
#define FDT_NOP        4
#define FDT_END        9

/* The tree is big-endian, as this processor is. */
static uint32_t
be32(const void *p)
{
	const unsigned char *b = p;
	return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 |
	       (uint32_t)b[2] << 8 | b[3];
}

const char *
fdt_bootargs(const void *fdt, uint32_t *len)
{
	const char *base = fdt;

	if (fdt == NULL || be32(base) != FDT_MAGIC)
		return NULL;
	uint32_t size = be32(base + 4);
	const char *p = base + be32(base + 8);
	const char *end = base + size;
	const char *strings = base + be32(base + 12);
	int depth = 0, in_chosen = 0;

	while (p + 4 <= end) {
		uint32_t tok = be32(p);
		p += 4;
		switch (tok) {
		case FDT_BEGIN_NODE: {
			const char *name = p;
			depth++;
			if (depth == 2)
				in_chosen = kstreq(name, "chosen");
			p += (kstrlen(name) + 4) & ~(size_t)3;
			break;
		}
		case FDT_END_NODE:
			if (depth-- == 2)
				in_chosen = 0;
			break;
		case FDT_PROP: {
			if (p + 8 > end)
				return NULL;
			uint32_t n = be32(p);
			const char *name = strings + be32(p + 4);
			const char *val = p + 8;
			if (n > (size_t)(end - val) || name >= end)
				return NULL;
			p = val + ((n + 3) & ~3u);
			if (in_chosen && depth == 2 &&
			    kstreq(name, "bootargs")) {
				/* The value holds its terminator. */
				*len = n > 0 ? n - 1 : 0;
				return val;
			}
			break;
		}
		case FDT_NOP:
			break;
		default: /* FDT_END, or a tree we do not understand */
			return NULL;
		}
	}
	return NULL;
}
