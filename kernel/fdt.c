/* fdt.c - a bounded walk of the flattened device tree */
/* SPDX-License-Identifier: MIT */

/*
 * The tree comes from outside (a bootloader, or whoever wrote the file
 * QEMU was given), so nothing in it is trusted: the header is checked
 * before any offset it gives is used, every read of the tree goes through
 * span(), which keeps it inside one block, and all sums are made so that
 * they cannot wrap on 32 bits.  Plain C with no kernel dependency, so that
 * the same file is fuzzed on the host.
 */

#include "fdtwalk.h"

#define FDT_MAGIC      0xd00dfeedu
#define FDT_BEGIN_NODE 1u
#define FDT_END_NODE   2u
#define FDT_PROP       3u
#define FDT_NOP        4u
#define FDT_END        9u

/* Versions 16 and 17 share a layout; 17 adds the structure block's size.
 * A later version reads as 17 when it says it is compatible with one. */
#define FDT_V16_HEADER 36u
#define FDT_V17_HEADER 40u
#define FDT_MAX_SIZE   0x7fffffffu

/* The n bytes at off within the size bytes at b, or null if any lies
 * outside them. */
static const unsigned char *
span(const unsigned char *b, uint32_t size, uint32_t off, uint32_t n)
{
	if (off > size || n > size - off)
		return NULL;
	return b + off;
}

static uint32_t
be32(const unsigned char *p)
{
	return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 |
	       (uint32_t)p[2] << 8 | p[3];
}

/* The length of the string at off, which must end inside the block. */
static int
string_at(const unsigned char *b, uint32_t size, uint32_t off, uint32_t *len)
{
	const unsigned char *p;

	for (uint32_t n = 0; (p = span(b, size, off, n + 1)) != NULL; n++) {
		if (p[n] == 0) {
			*len = n;
			return 1;
		}
	}
	return 0;
}

static int
problem(struct fdt_problem *why, int status, const char *what, uint32_t offset,
        uint32_t value)
{
	why->what = what;
	why->offset = offset;
	why->value = value;
	return status;
}

/* A block of off and size bytes lies between the header's end and the
 * tree's end. */
static int
block_inside(uint32_t header, uint32_t total, uint32_t off, uint32_t size)
{
	return off >= header && off <= total && size <= total - off;
}

int
fdt_open(struct fdt *t, const void *addr, size_t avail, struct fdt_problem *why)
{
	const unsigned char *h = addr;
	uint32_t have = avail > 0xffffffffu ? 0xffffffffu : (uint32_t)avail;
	const unsigned char *p;

	if (h == NULL)
		return problem(why, FDT_NO_TREE, "null address", 0, 0);
	if ((p = span(h, have, 0, 8)) == NULL)
		return problem(why, FDT_NO_TREE, "no readable memory there", 0,
		               have);
	if (be32(p) != FDT_MAGIC)
		return problem(why, FDT_NO_TREE,
		               "not the device-tree magic number", 0, be32(p));

	uint32_t total = be32(p + 4);
	if (total > have)
		return problem(why, FDT_MALFORMED,
		               "totalsize runs past readable memory", 4, total);
	if (total < FDT_V16_HEADER)
		return problem(why, FDT_MALFORMED,
		               "totalsize is smaller than the header", 4,
		               total);
	if (total > FDT_MAX_SIZE)
		return problem(why, FDT_MALFORMED, "totalsize is too large", 4,
		               total);

	/* From here on the header lies inside the tree. */
	p = span(h, total, 0, FDT_V16_HEADER);
	uint32_t version = be32(p + 20), last_comp = be32(p + 24);
	if (version < 16)
		return problem(why, FDT_MALFORMED,
		               "version older than 16, unsupported", 20,
		               version);
	if (last_comp > 17)
		return problem(why, FDT_MALFORMED,
		               "last_comp_version later than 17, unsupported",
		               24, last_comp);
	if (last_comp > version)
		return problem(why, FDT_MALFORMED,
		               "last_comp_version later than version", 24,
		               last_comp);
	uint32_t header = version >= 17 ? FDT_V17_HEADER : FDT_V16_HEADER;
	if (total < header)
		return problem(why, FDT_MALFORMED,
		               "totalsize is smaller than the header", 4,
		               total);
	p = span(h, total, 0, header);

	uint32_t rsv = be32(p + 16);
	if (!block_inside(header, total, rsv, 0))
		return problem(why, FDT_MALFORMED,
		               "memory reservation block outside the tree", 16,
		               rsv);
	t->base = h;
	t->size = total;
	t->struct_off = be32(p + 8);
	t->struct_size = version >= 17            ? be32(p + 36)
	                 : t->struct_off <= total ? total - t->struct_off
	                                          : 0;
	if (!block_inside(header, total, t->struct_off, t->struct_size))
		return problem(why, FDT_MALFORMED,
		               "structure block outside the tree", 8,
		               t->struct_off);
	t->strings_off = be32(p + 12);
	t->strings_size = be32(p + 32);
	if (!block_inside(header, total, t->strings_off, t->strings_size))
		return problem(why, FDT_MALFORMED,
		               "strings block outside the tree", 12,
		               t->strings_off);
	return FDT_FOUND;
}

/* One tag of the structure block. */
struct tag {
	uint32_t kind;
	uint32_t at;               /* its offset in the structure block */
	const unsigned char *name; /* a node's, terminated */
	uint32_t nameoff;          /* a property's, in the strings block */
	const unsigned char *val;  /* a property's */
	uint32_t len;
};

/* Read the tag at *off and move *off past it, to the next 4-byte
 * boundary.  Its contents lie inside the structure block, the padding
 * after them need not. */
static int
next_tag(const struct fdt *t, uint32_t *off, struct tag *tag,
         struct fdt_problem *why)
{
	const unsigned char *b = t->base + t->struct_off;
	uint32_t size = t->struct_size, at = *off, end, n;
	const unsigned char *p;

	tag->at = at;
	if ((p = span(b, size, at, 4)) == NULL)
		return problem(why, FDT_MALFORMED,
		               "a tag runs past the structure block",
		               t->struct_off + at, 0);
	tag->kind = be32(p);
	switch (tag->kind) {
	case FDT_BEGIN_NODE:
		if (!string_at(b, size, at + 4, &n))
			return problem(why, FDT_MALFORMED,
			               "a node name runs past the structure "
			               "block",
			               t->struct_off + at, 0);
		tag->name = b + at + 4;
		end = at + 4 + n + 1;
		break;
	case FDT_PROP:
		if ((p = span(b, size, at + 4, 8)) == NULL)
			return problem(why, FDT_MALFORMED,
			               "a property runs past the structure "
			               "block",
			               t->struct_off + at, 0);
		tag->len = be32(p);
		tag->nameoff = be32(p + 4);
		if ((tag->val = span(b, size, at + 12, tag->len)) == NULL)
			return problem(why, FDT_MALFORMED,
			               "a property's value runs past the "
			               "structure block",
			               t->struct_off + at, tag->len);
		end = at + 12 + tag->len;
		break;
	case FDT_END_NODE:
	case FDT_NOP:
	case FDT_END:
		end = at + 4;
		break;
	default:
		return problem(why, FDT_MALFORMED, "an unknown tag",
		               t->struct_off + at, tag->kind);
	}
	/* end <= size <= totalsize < 2^31: no wrap. */
	*off = (end + 3) & ~3u;
	return FDT_FOUND;
}

/* Whether the node name a is want, or want@unit. */
static int
node_is(const unsigned char *a, const char *want)
{
	size_t i = 0;

	for (; want[i] != '\0'; i++)
		if (a[i] != (unsigned char)want[i])
			return 0;
	return a[i] == 0 || a[i] == '@';
}

static int
bytes_are(const unsigned char *a, uint32_t n, const char *want)
{
	uint32_t i = 0;

	for (; i < n && want[i] != '\0'; i++)
		if (a[i] != (unsigned char)want[i])
			return 0;
	return i == n && want[i] == '\0';
}

/* Search the properties that follow the node tag before *off. */
static int
find_prop(const struct fdt *t, uint32_t off, const char *prop,
          const unsigned char **val, uint32_t *len, struct fdt_problem *why)
{
	const unsigned char *strings = t->base + t->strings_off;
	struct tag tag;
	uint32_t n;
	int st;

	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_PROP:
			if (!string_at(strings, t->strings_size, tag.nameoff,
			               &n))
				return problem(why, FDT_MALFORMED,
				               "a property name outside the "
				               "strings block",
				               t->struct_off + tag.at,
				               tag.nameoff);
			if (bytes_are(strings + tag.nameoff, n, prop)) {
				*val = tag.val;
				*len = tag.len;
				return FDT_FOUND;
			}
			break;
		case FDT_NOP:
			break;
		case FDT_END:
			return problem(why, FDT_MALFORMED,
			               "the structure ends inside a node",
			               t->struct_off + tag.at, 0);
		default: /* the node's children, or its end */
			return FDT_NO_PROP;
		}
	}
}

int
fdt_prop(const struct fdt *t, const char *node, const char *prop,
         const unsigned char **val, uint32_t *len, struct fdt_problem *why)
{
	struct tag tag;
	uint32_t off = 0;
	int depth = 1, st;

	if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
		return st;
	if (tag.kind != FDT_BEGIN_NODE)
		return problem(why, FDT_MALFORMED,
		               "the structure block does not start with a node",
		               t->struct_off, tag.kind);
	if (node[0] == '\0')
		return find_prop(t, off, prop, val, len, why);

	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_BEGIN_NODE:
			if (++depth == 2 && node_is(tag.name, node))
				return find_prop(t, off, prop, val, len, why);
			break;
		case FDT_END_NODE:
			if (--depth == 0)
				return FDT_NO_NODE;
			break;
		case FDT_END:
			return problem(why, FDT_MALFORMED,
			               "the structure ends inside a node",
			               t->struct_off + tag.at, 0);
		default: /* properties and NOPs */
			break;
		}
	}
}

int
fdt_bootargs(const struct fdt *t, char *buf, size_t size, uint32_t *len,
             struct fdt_problem *why)
{
	const unsigned char *val;
	uint32_t n;
	int st;

	if ((st = fdt_prop(t, "chosen", "bootargs", &val, &n, why)) !=
	    FDT_FOUND)
		return st;
	if (n > 0 && val[n - 1] == 0)
		n--;
	*len = n;
	if (size == 0)
		return FDT_FOUND;
	size_t k = n < size - 1 ? n : size - 1;
	for (size_t i = 0; i < k; i++)
		buf[i] = (char)val[i];
	buf[k] = '\0';
	return FDT_FOUND;
}
