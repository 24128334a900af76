/* fdt.h - a bounded walk of the flattened device tree */
/* SPDX-License-Identifier: MIT */

/* Not FDT_H: libfdt's fdt.h, which the fuzz target includes too, has it. */
#ifndef KERNEL_FDT_H
#define KERNEL_FDT_H

#include <stddef.h>
#include <stdint.h>

/* A tree that fdt_open() has checked, all of it. */
struct fdt {
	const unsigned char *base;
	uint32_t size; /* totalsize */
	uint32_t struct_off, struct_size;
	uint32_t strings_off, strings_size;
};

/* What is wrong, and where: an offset from the tree's first byte, and
 * (valued) the value found there when it says more than the offset does. */
struct fdt_problem {
	const char *what;
	uint32_t offset;
	uint32_t value;
	int valued;
};

enum fdt_status {
	FDT_FOUND,     /* the value */
	FDT_NO_TREE,   /* nothing that looks like a tree at the address */
	FDT_MALFORMED, /* a tree that breaks the format */
	FDT_NO_NODE,   /* a well-formed path to where the node would be */
	FDT_NO_PROP,   /* the node, without the property */
};

/* Check the tree at addr, of which avail bytes may be read (the tree may
 * claim no more than that), all of it, as fdt.c says. */
int fdt_open(struct fdt *t, const unsigned char *addr, size_t avail,
             struct fdt_problem *why);

/* The value of property prop of the root (node "") or of the root's first
 * child named node (or node@unit).  The value lies inside the structure
 * block. */
int fdt_prop(const struct fdt *t, const char *node, const char *prop,
             const unsigned char **val, uint32_t *len, struct fdt_problem *why);

/* A child of a node, as fdt_next_child() finds it: where its start tag
 * lies in the structure block, and its name (len bytes, then a 0). */
struct fdt_child {
	uint32_t at;
	const unsigned char *name;
	uint32_t len;
};

/* The children of the root's first child named node (or node@unit), one a
 * call: *cursor starts at 0, and each call that finds the next child moves
 * it past that child, to a 4-byte boundary.  FDT_NO_NODE where there is no
 * such node, or no more children.  A call that finds a child reads the
 * tree (fdt_spans) at most twice for each byte it moves the cursor on, so
 * that walking all the children reads it at most twice the structure
 * block's size and 6, and once more FDT_SPANS_MAX for the call that finds
 * none. */
int fdt_next_child(const struct fdt *t, const char *node, uint32_t *cursor,
                   struct fdt_child *child, struct fdt_problem *why);

/* Property prop of a child that fdt_next_child() found, its value inside
 * the structure block. */
int fdt_child_prop(const struct fdt *t, const struct fdt_child *child,
                   const char *prop, const unsigned char **val, uint32_t *len,
                   struct fdt_problem *why);

/* The root's compatible, a list of strings each ending in 0: a value that
 * does not end in 0 is malformed. */
int fdt_compatible(const struct fdt *t, const unsigned char **val,
                   uint32_t *len, struct fdt_problem *why);

/* The place of want among the strings of list (each ending in 0; a last
 * one without its 0 is none), counted from 0, or -1 where it is not. */
int fdt_string_index(const unsigned char *list, uint32_t len, const char *want);

/* /chosen/bootargs: the command line, which is the value without its
 * terminating 0 (a value without one keeps every byte). */
int fdt_bootargs(const struct fdt *t, const unsigned char **line, uint32_t *len,
                 struct fdt_problem *why);

/* The bytes the tree at addr claims, its header's totalsize, where its
 * magic number and totalsize lie inside the avail bytes that may be read;
 * else 0.  Nothing else is read: for a tree fdt_open() refused. */
uint32_t fdt_claimed(const unsigned char *addr, size_t avail);

/* The entries of the memory reservation block, one a call: *cursor
 * starts at 0, and each call that finds the next entry (an address and a
 * size) moves it on.  FDT_NO_PROP at the terminating entry, of size 0. */
int fdt_next_reservation(const struct fdt *t, uint32_t *cursor, uint64_t *addr,
                         uint64_t *size);

/* How many times the walk has read the tree, at most 8 bytes each (it
 * does not read the values it hands out): its work.  No call reads a tree
 * of size bytes more than FDT_SPANS_MAX(size) times, so the time is
 * linear in the tree's size, where the property asked for has a name of
 * at most FDT_NAME_MAX bytes (each property compared reads up to that
 * many and one); the tests hold it to that, and the proof proves it. */
extern uint64_t fdt_spans;
#define FDT_SPANS_MAX(size) (3 * (uint64_t)(size) + 64)
#define FDT_NAME_MAX        32

#endif
