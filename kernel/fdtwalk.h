/* fdtwalk.h - a bounded walk of the flattened device tree */
/* SPDX-License-Identifier: MIT */

#ifndef FDTWALK_H
#define FDTWALK_H

#include <stddef.h>
#include <stdint.h>

/* A tree whose header has been checked: both blocks lie inside it. */
struct fdt {
	const unsigned char *base;
	uint32_t size; /* totalsize */
	uint32_t struct_off, struct_size;
	uint32_t strings_off, strings_size;
};

/* What is wrong, and where: an offset from the tree's first byte, and the
 * value found there when it says more than the offset does. */
struct fdt_problem {
	const char *what;
	uint32_t offset;
	uint32_t value;
};

enum fdt_status {
	FDT_FOUND,     /* the value */
	FDT_NO_TREE,   /* nothing that looks like a tree at the address */
	FDT_MALFORMED, /* a tree that breaks the format */
	FDT_NO_NODE,   /* a well-formed path to where the node would be */
	FDT_NO_PROP,   /* the node, without the property */
};

/* Check the header of the tree at addr, of which avail bytes may be read;
 * the tree may claim no more than that. */
int fdt_open(struct fdt *t, const void *addr, size_t avail,
             struct fdt_problem *why);

/* The value of property prop of the root (node "") or of the root's first
 * child named node (or node@unit).  The value lies inside the structure
 * block; nothing after it has been looked at. */
int fdt_prop(const struct fdt *t, const char *node, const char *prop,
             const unsigned char **val, uint32_t *len, struct fdt_problem *why);

/* /chosen/bootargs.  The command line is the value without its
 * terminating 0 (a value without one keeps every byte); *len gets its
 * length, and at most size - 1 of its bytes go to buf, then a 0. */
int fdt_bootargs(const struct fdt *t, char *buf, size_t size, uint32_t *len,
                 struct fdt_problem *why);

#endif
