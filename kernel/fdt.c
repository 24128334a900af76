/* fdt.c - a bounded walk of the flattened device tree */
/* SPDX-License-Identifier: MIT */

/*
 * The tree comes from outside (a bootloader, or whoever wrote the file
 * QEMU was given), so nothing in it is trusted.  fdt_open() checks all of
 * it once, before any of it is used, as libfdt's fdt_check_full() does:
 * the header; the memory reservation block, whose entries must lie inside
 * the tree up to the terminating one (of size 0); and every tag of the
 * structure block, which must hold one root node without a name, each
 * node closed inside its parent, and FDT_END after the root (NOPs
 * anywhere inside it), each tag whole inside the block, every property's
 * name a string that ends inside the strings block.  Every read of the
 * tree goes through span(), which keeps it inside one block, and all sums
 * are made so that they cannot wrap on 32 bits.  The time is linear in the
 * tree's size: a name is compared as it is read, never measured first,
 * and whether a property's name ends inside the strings block is known
 * from where the block's last 0 byte lies.  Plain C with no kernel
 * dependency, so that the same file is fuzzed on the host.
 */

#include "fdt.h"

#define FDT_MAGIC      0xd00dfeedu
#define FDT_BEGIN_NODE 1u
#define FDT_END_NODE   2u
#define FDT_PROP       3u
#define FDT_NOP        4u
#define FDT_END        9u

/* The header's fields, as libfdt names them: where each lies, and its value
 * in the header at h. */
#define AT_MAGIC                 0u
#define AT_TOTALSIZE             4u
#define AT_OFF_DT_STRUCT         8u
#define AT_OFF_DT_STRINGS        12u
#define AT_OFF_MEM_RSVMAP        16u
#define AT_VERSION               20u
#define AT_LAST_COMP_VERSION     24u
#define AT_SIZE_DT_STRINGS       32u
#define AT_SIZE_DT_STRUCT        36u
#define fdt_magic(h)             be32((h) + AT_MAGIC)
#define fdt_totalsize(h)         be32((h) + AT_TOTALSIZE)
#define fdt_off_dt_struct(h)     be32((h) + AT_OFF_DT_STRUCT)
#define fdt_off_dt_strings(h)    be32((h) + AT_OFF_DT_STRINGS)
#define fdt_off_mem_rsvmap(h)    be32((h) + AT_OFF_MEM_RSVMAP)
#define fdt_version(h)           be32((h) + AT_VERSION)
#define fdt_last_comp_version(h) be32((h) + AT_LAST_COMP_VERSION)
#define fdt_size_dt_strings(h)   be32((h) + AT_SIZE_DT_STRINGS)
#define fdt_size_dt_struct(h)    be32((h) + AT_SIZE_DT_STRUCT)

/* Versions 16 and 17 share a layout; 17 adds the structure block's size.
 * A later version reads as 17 when it says it is compatible with one. */
#define FDT_V16_HEADER (AT_SIZE_DT_STRINGS + 4)
#define FDT_V17_HEADER (AT_SIZE_DT_STRUCT + 4)
#define FDT_MAX_SIZE   0x7fffffffu
/* A reservation: an address and a size, 64 bits each. */
#define FDT_RSV_ENTRY 16u

uint64_t fdt_spans;

/* The n bytes at off within the size bytes at b, or null if any lies
 * outside them. */
static const unsigned char *
span(const unsigned char *b, uint32_t size, uint32_t off, uint32_t n)
{
	fdt_spans++;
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

/* Whether the string at off in the block is want, or with unit also
 * want@unit: compared as it is read, so that no more of it is read than
 * want's length and one byte. */
static int
string_is(const unsigned char *b, uint32_t size, uint32_t off, const char *want,
          int unit)
{
	const unsigned char *p;

	for (uint32_t i = 0; (p = span(b, size, off, i + 1)) != NULL; i++) {
		if (want[i] == '\0')
			return p[i] == 0 || (unit && p[i] == '@');
		if (p[i] != (unsigned char)want[i])
			return 0;
	}
	return 0;
}

static int
problem(struct fdt_problem *why, int status, const char *what, uint32_t offset)
{
	*why = (struct fdt_problem){.what = what, .offset = offset};
	return status;
}

/* A problem that the value found there says more of. */
static int
problem_value(struct fdt_problem *why, int status, const char *what,
              uint32_t offset, uint32_t value)
{
	*why = (struct fdt_problem){
		.what = what, .offset = offset, .value = value, .valued = 1};
	return status;
}

/* A block of off and size bytes lies between the header's end and the
 * tree's end. */
static int
block_inside(uint32_t header, uint32_t total, uint32_t off, uint32_t size)
{
	return off >= header && off <= total && size <= total - off;
}

/* A block at off of size bytes, given by the header fields at off_at and
 * size_at, between the header's end and the tree's end; else the field
 * that puts it outside is the problem, outside or past. */
static int
check_block(struct fdt_problem *why, uint32_t header, uint32_t total,
            uint32_t off, uint32_t off_at, const char *outside, uint32_t size,
            uint32_t size_at, const char *past)
{
	if (!block_inside(header, total, off, 0))
		return problem_value(why, FDT_MALFORMED, outside, off_at, off);
	if (!block_inside(header, total, off, size))
		return problem_value(why, FDT_MALFORMED, past, size_at, size);
	return FDT_FOUND;
}

/* One tag of the structure block. */
struct tag {
	uint32_t kind;
	uint32_t at;              /* its offset in the structure block */
	uint32_t len;             /* a node's name's, or a property's value's */
	uint32_t nameoff;         /* a property's, in the strings block */
	const unsigned char *val; /* a property's */
};

/* Read the tag at *off and move *off past it, to the next 4-byte
 * boundary.  Its contents lie inside the structure block, the padding
 * after them need not. */
static int
next_tag(const struct fdt *t, uint32_t *off, struct tag *tag,
         struct fdt_problem *why)
{
	const unsigned char *b = t->base + t->struct_off;
	uint32_t size = t->struct_size, at = *off, end;
	const unsigned char *p;

	tag->at = at;
	if ((p = span(b, size, at, 4)) == NULL)
		return problem(why, FDT_MALFORMED,
		               "a tag runs past the structure block",
		               t->struct_off + at);
	tag->kind = be32(p);
	switch (tag->kind) {
	case FDT_BEGIN_NODE:
		if (!string_at(b, size, at + 4, &tag->len))
			return problem(why, FDT_MALFORMED,
			               "a node name runs past the structure "
			               "block",
			               t->struct_off + at);
		end = at + 4 + tag->len + 1;
		break;
	case FDT_PROP:
		if ((p = span(b, size, at + 4, 8)) == NULL)
			return problem(why, FDT_MALFORMED,
			               "a property runs past the structure "
			               "block",
			               t->struct_off + at);
		tag->len = be32(p);
		tag->nameoff = be32(p + 4);
		if ((tag->val = span(b, size, at + 12, tag->len)) == NULL)
			return problem_value(why, FDT_MALFORMED,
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
		return problem_value(why, FDT_MALFORMED, "an unknown tag",
		                     t->struct_off + at, tag->kind);
	}
	/* end <= size <= totalsize < 2^31: no wrap. */
	*off = (end + 3) & ~3u;
	return FDT_FOUND;
}

/* The reservation block: entries inside the tree up to the first of size
 * 0, which ends it whatever its address (as libfdt reads it). */
static int
check_reservations(const struct fdt *t, uint32_t rsv, struct fdt_problem *why)
{
	const unsigned char *p;

	/* off <= totalsize < 2^31 while the entries fit: no wrap. */
	for (uint32_t off = rsv;
	     (p = span(t->base, t->size, off, FDT_RSV_ENTRY)) != NULL;
	     off += FDT_RSV_ENTRY)
		if ((be32(p + 8) | be32(p + 12)) == 0)
			return FDT_FOUND;
	return problem(why, FDT_MALFORMED,
	               "the memory reservation block has no terminating entry",
	               rsv);
}

/* Every tag of the structure block, in one pass. */
static int
check_structure(const struct fdt *t, struct fdt_problem *why)
{
	const unsigned char *s = t->base + t->struct_off;
	const unsigned char *strings = t->base + t->strings_off;
	const unsigned char *p;
	uint32_t off = 0, depth = 0, ends = t->strings_size;
	struct tag tag;
	int st;

	/* A name at an offset below ends is followed by a 0 byte inside the
	 * strings block: the block's last. */
	while (ends > 0 &&
	       (p = span(strings, t->strings_size, ends - 1, 1)) != NULL &&
	       *p != 0)
		ends--;

	for (;;) {
		if (span(s, t->struct_size, off, 4) == NULL)
			return problem(why, FDT_MALFORMED,
			               depth > 0 ? "the structure block ends "
			                           "inside a node"
			                         : "the structure block ends "
			                           "before FDT_END",
			               t->struct_off + off);
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		if (tag.at == 0 && tag.kind != FDT_BEGIN_NODE)
			return problem_value(
				why, FDT_MALFORMED,
				"the structure block does not start "
				"with a node",
				t->struct_off, tag.kind);
		if (depth == 0 && tag.at != 0 && tag.kind != FDT_END)
			return problem_value(why, FDT_MALFORMED,
			                     "a tag after the root node's end",
			                     t->struct_off + tag.at, tag.kind);
		switch (tag.kind) {
		case FDT_BEGIN_NODE:
			if (depth++ == 0 && tag.len != 0)
				return problem_value(why, FDT_MALFORMED,
				                     "the root node has a name",
				                     t->struct_off, tag.len);
			break;
		case FDT_END_NODE:
			depth--;
			break;
		case FDT_PROP:
			if (tag.nameoff >= t->strings_size)
				return problem_value(
					why, FDT_MALFORMED,
					"a property name outside the "
					"strings block",
					t->struct_off + tag.at, tag.nameoff);
			if (tag.nameoff >= ends)
				return problem_value(
					why, FDT_MALFORMED,
					"a property name runs past the "
					"strings block",
					t->struct_off + tag.at, tag.nameoff);
			break;
		case FDT_END:
			if (depth > 0)
				return problem(why, FDT_MALFORMED,
				               "the structure ends inside a "
				               "node",
				               t->struct_off + tag.at);
			return FDT_FOUND;
		default: /* NOPs */
			break;
		}
	}
}

int
fdt_open(struct fdt *t, const void *addr, size_t avail, struct fdt_problem *why)
{
	const unsigned char *h = addr;
	uint32_t have = avail > 0xffffffffu ? 0xffffffffu : (uint32_t)avail;
	const unsigned char *p;
	int st;

	if (h == NULL)
		return problem(why, FDT_NO_TREE, "null address", 0);
	if ((p = span(h, have, 0, AT_TOTALSIZE + 4)) == NULL)
		return problem_value(why, FDT_NO_TREE,
		                     "no readable memory there", 0, have);
	if (fdt_magic(p) != FDT_MAGIC)
		return problem_value(why, FDT_NO_TREE,
		                     "not the device-tree magic number",
		                     AT_MAGIC, fdt_magic(p));

	uint32_t total = fdt_totalsize(p);
	if (total > have)
		return problem_value(why, FDT_MALFORMED,
		                     "totalsize runs past readable memory",
		                     AT_TOTALSIZE, total);
	if (total < FDT_V16_HEADER)
		return problem_value(why, FDT_MALFORMED,
		                     "totalsize is smaller than the header",
		                     AT_TOTALSIZE, total);
	if (total > FDT_MAX_SIZE)
		return problem_value(why, FDT_MALFORMED,
		                     "totalsize is too large", AT_TOTALSIZE,
		                     total);

	/* From here on the header lies inside the tree. */
	p = span(h, total, 0, FDT_V16_HEADER);
	uint32_t version = fdt_version(p), last_comp = fdt_last_comp_version(p);
	if (version < 16)
		return problem_value(why, FDT_MALFORMED,
		                     "version older than 16, unsupported",
		                     AT_VERSION, version);
	if (last_comp > 17)
		return problem_value(
			why, FDT_MALFORMED,
			"last_comp_version later than 17, unsupported",
			AT_LAST_COMP_VERSION, last_comp);
	if (last_comp > version)
		return problem_value(why, FDT_MALFORMED,
		                     "last_comp_version later than version",
		                     AT_LAST_COMP_VERSION, last_comp);
	uint32_t header = version >= 17 ? FDT_V17_HEADER : FDT_V16_HEADER;
	if (total < header)
		return problem_value(why, FDT_MALFORMED,
		                     "totalsize is smaller than the header",
		                     AT_TOTALSIZE, total);
	p = span(h, total, 0, header);

	uint32_t rsv = fdt_off_mem_rsvmap(p);
	if (!block_inside(header, total, rsv, 0))
		return problem_value(why, FDT_MALFORMED,
		                     "memory reservation block not between the "
		                     "header and the tree's end",
		                     AT_OFF_MEM_RSVMAP, rsv);
	t->base = h;
	t->size = total;
	t->struct_off = fdt_off_dt_struct(p);
	t->struct_size = version >= 17            ? fdt_size_dt_struct(p)
	                 : t->struct_off <= total ? total - t->struct_off
	                                          : 0;
	st = check_block(why, header, total, t->struct_off, AT_OFF_DT_STRUCT,
	                 "structure block not between the header and the "
	                 "tree's end",
	                 t->struct_size, AT_SIZE_DT_STRUCT,
	                 "size_dt_struct runs past the tree's end");
	if (st != FDT_FOUND)
		return st;
	t->strings_off = fdt_off_dt_strings(p);
	t->strings_size = fdt_size_dt_strings(p);
	st = check_block(why, header, total, t->strings_off, AT_OFF_DT_STRINGS,
	                 "strings block not between the header and the "
	                 "tree's end",
	                 t->strings_size, AT_SIZE_DT_STRINGS,
	                 "size_dt_strings runs past the tree's end");
	if (st != FDT_FOUND)
		return st;
	if ((st = check_reservations(t, rsv, why)) != FDT_FOUND)
		return st;
	return check_structure(t, why);
}

/* Search the properties that follow the node tag before off. */
static int
find_prop(const struct fdt *t, uint32_t off, const char *prop,
          const unsigned char **val, uint32_t *len, struct fdt_problem *why)
{
	const unsigned char *strings = t->base + t->strings_off;
	struct tag tag;
	int st;

	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_PROP:
			if (string_is(strings, t->strings_size, tag.nameoff,
			              prop, 0)) {
				*val = tag.val;
				*len = tag.len;
				return FDT_FOUND;
			}
			break;
		case FDT_NOP:
			break;
		default: /* the node's children, or its end */
			return FDT_NO_PROP;
		}
	}
}

/* The root's first child named node (or node@unit): *off gets the offset
 * just past its start tag. */
static int
find_node(const struct fdt *t, const char *node, uint32_t *off,
          struct fdt_problem *why)
{
	struct tag tag;
	int depth = 1, st;

	/* fdt_open() has checked the structure: the root comes first, and
	 * every node ends before FDT_END. */
	*off = 0;
	if ((st = next_tag(t, off, &tag, why)) != FDT_FOUND)
		return st;
	for (;;) {
		if ((st = next_tag(t, off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_BEGIN_NODE:
			if (++depth == 2 &&
			    string_is(t->base + t->struct_off, t->struct_size,
			              tag.at + 4, node, 1))
				return FDT_FOUND;
			break;
		case FDT_END_NODE:
			if (--depth == 0)
				return FDT_NO_NODE;
			break;
		default: /* properties and NOPs */
			break;
		}
	}
}

int
fdt_prop(const struct fdt *t, const char *node, const char *prop,
         const unsigned char **val, uint32_t *len, struct fdt_problem *why)
{
	struct tag tag;
	uint32_t off = 0;
	int st;

	if (node[0] == '\0')
		st = next_tag(t, &off, &tag, why);
	else
		st = find_node(t, node, &off, why);
	if (st != FDT_FOUND)
		return st;
	return find_prop(t, off, prop, val, len, why);
}

int
fdt_next_child(const struct fdt *t, const char *node, uint32_t *cursor,
               struct fdt_child *child, struct fdt_problem *why)
{
	uint32_t off = *cursor, depth = 0;
	struct tag tag;
	int st;

	if (off == 0 && (st = find_node(t, node, &off, why)) != FDT_FOUND)
		return st;
	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_BEGIN_NODE:
			if (depth++ == 0) {
				child->at = tag.at;
				child->name =
					t->base + t->struct_off + tag.at + 4;
				child->len = tag.len;
			}
			break;
		case FDT_END_NODE:
			/* The node's own end: no child left, here or on any
			 * later call. */
			if (depth == 0) {
				*cursor = tag.at;
				return FDT_NO_NODE;
			}
			if (--depth == 0) {
				*cursor = off;
				return FDT_FOUND;
			}
			break;
		default: /* properties, NOPs */
			break;
		}
	}
}

int
fdt_child_prop(const struct fdt *t, const struct fdt_child *child,
               const char *prop, const unsigned char **val, uint32_t *len,
               struct fdt_problem *why)
{
	struct tag tag;
	uint32_t off = child->at;
	int st;

	if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
		return st;
	return find_prop(t, off, prop, val, len, why);
}

int
fdt_compatible(const struct fdt *t, const unsigned char **val, uint32_t *len,
               struct fdt_problem *why)
{
	int st = fdt_prop(t, "", "compatible", val, len, why);

	if (st == FDT_FOUND && *len > 0 && (*val)[*len - 1] != 0)
		return problem_value(
			why, FDT_MALFORMED,
			"the root's compatible does not end with a 0 "
			"byte",
			(uint32_t)(*val - t->base), *len);
	return st;
}

int
fdt_string_index(const unsigned char *list, uint32_t len, const char *want)
{
	int n = 0;

	for (uint32_t i = 0; i < len; i++, n++) {
		uint32_t k = 0;
		while (i + k < len && want[k] != '\0' &&
		       list[i + k] == (unsigned char)want[k])
			k++;
		if (want[k] == '\0' && i + k < len && list[i + k] == 0)
			return n;
		while (i < len && list[i] != 0)
			i++;
	}
	return -1;
}

int
fdt_bootargs(const struct fdt *t, const unsigned char **line, uint32_t *len,
             struct fdt_problem *why)
{
	int st = fdt_prop(t, "chosen", "bootargs", line, len, why);

	if (st == FDT_FOUND && *len > 0 && (*line)[*len - 1] == 0)
		(*len)--;
	return st;
}

uint32_t
fdt_claimed(const void *addr, size_t avail)
{
	uint32_t have = avail > 0xffffffffu ? 0xffffffffu : (uint32_t)avail;
	const unsigned char *p;

	if (addr == NULL || (p = span(addr, have, 0, 8)) == NULL ||
	    fdt_magic(p) != FDT_MAGIC)
		return 0;
	return fdt_totalsize(p);
}

int
fdt_next_reservation(const struct fdt *t, uint32_t *cursor, uint64_t *addr,
                     uint64_t *size)
{
	const unsigned char *p = span(t->base, t->size, 0, FDT_V16_HEADER);
	uint32_t rsv;

	/* fdt_open() has checked the header, and the entries up to the
	 * terminating one, all inside the tree. */
	if (p == NULL || (rsv = fdt_off_mem_rsvmap(p)) > t->size ||
	    *cursor > (t->size - rsv) / FDT_RSV_ENTRY ||
	    (p = span(t->base, t->size, rsv + *cursor * FDT_RSV_ENTRY,
	              FDT_RSV_ENTRY)) == NULL)
		return FDT_NO_PROP;
	*addr = (uint64_t)be32(p) << 32 | be32(p + 4);
	*size = (uint64_t)be32(p + 8) << 32 | be32(p + 12);
	if (*size == 0)
		return FDT_NO_PROP;
	(*cursor)++;
	return FDT_FOUND;
}
