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
 *
 * Each function carries its contract in ACSL (the comments that open with
 * an at sign), which Frama-C's WP proves of this text, for every tree:
 * tests/proof/prove.sh --unit fdt runs the proof; HACKING.md says what it
 * proves and what it assumes.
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

/*
 * The contracts' words.  A checked tree is one fdt_open() took: its size
 * bytes readable, fewer than 2^31 of them and at least a header's, and
 * both blocks inside it.  room(n): the read counter can count n more
 * reads.  A string's length is the place of its first 0, given by one
 * axiom, which names a value where there is one and claims nothing else.
 */
/*@
  predicate checked_tree{L}(struct fdt *t) =
    \valid_read(t) &&
    FDT_V16_HEADER <= t->size <= FDT_MAX_SIZE &&
    \valid_read(t->base + (0 .. t->size - 1)) &&
    t->struct_off <= t->size && t->struct_size <= t->size - t->struct_off &&
    t->strings_off <= t->size &&
    t->strings_size <= t->size - t->strings_off;

  predicate room{L}(integer n) = fdt_spans + n <= 18446744073709551615;

  predicate terminated_at{L}(char *s, integer n) =
    0 <= n && s[n] == 0 && \forall integer i; 0 <= i < n ==> s[i] != 0;

  lemma terminated_once{L}:
    \forall char *s, integer m, n;
    terminated_at(s, m) && terminated_at(s, n) ==> m == n;

  axiomatic Length {
    logic integer length{L}(char *s) reads s[0 ..];

    axiom length_def{L}:
        \forall char *s, integer n;
        terminated_at(s, n) ==> length(s) == n;
  }

  // The big-endian 32-bit number at p.
  logic integer be32_at{L}(unsigned char *p) =
    p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3];

  predicate readable_string{L}(char *s) =
    terminated_at(s, length(s)) && \valid_read(s + (0 .. length(s)));

  // A name compared with the tree's bytes: each of its chars is the byte it
  // stands for, which holds of every string where char is unsigned (ppc32)
  // and of those below 128 where it is signed (x86_64), as the format's
  // names are.
  predicate byte_string{L}(char *s) =
    readable_string(s) && \forall integer i; 0 <= i < length(s) ==> 0 <= s[i];

  // The string at off in the size bytes at b is n bytes long: its 0 lies
  // inside them.
  predicate string_in{L}(unsigned char *b, integer size, integer off,
                         integer n) =
    0 <= n && off + n < size && b[off + n] == 0 &&
    \forall integer k; off <= k < off + n ==> b[k] != 0;

  // The size bytes at b are one block of the tree: its structure block or
  // its strings block.
  predicate one_block{L}(struct fdt *t, unsigned char *b, integer size) =
    (b == t->base + t->struct_off && size == t->struct_size) ||
    (b == t->base + t->strings_off && size == t->strings_size);

  // A child as fdt_next_child() finds it in the structure block, the size
  // bytes at s: its start tag at at, on a 4-byte boundary inside the block,
  // its name just after the tag.
  predicate found_child(unsigned char *s, integer size, integer at,
                        unsigned char *name) =
    at % 4 == 0 && at + 4 <= size && name == s + at + 4;

  // The memory reservation block lies at the header's off_mem_rsvmap; its
  // terminating entry is the first whose size (its second 64-bit number)
  // is 0.  Before entry n of the tree at base: none is the terminating one.
  logic integer rsv_at{L}(unsigned char *base) =
    be32_at(base + AT_OFF_MEM_RSVMAP);
  predicate rsv_last{L}(unsigned char *e) =
    be32_at(e + 8) == 0 && be32_at(e + 12) == 0;
  predicate before_last{L}(unsigned char *base, integer n) =
    n <= 0 || (before_last(base, n - 1) &&
               !rsv_last(base + rsv_at(base) + FDT_RSV_ENTRY * (n - 1)));

  // A value of len bytes at v inside the tree's structure block.
  predicate in_structure{L}(struct fdt *t, unsigned char *v, integer len) =
    \base_addr(v) == \base_addr(t->base) && t->struct_off <= v - t->base &&
    v - t->base + len <= t->struct_off + t->struct_size;
*/

/* The n bytes at off within the size bytes at b, or null if any lies
 * outside them. */
/*@
  requires readable: \object_pointer(b) && \valid_read(b + (0 .. size - 1));
  requires room: room(1);
  terminates \true;
  assigns fdt_spans;
  ensures counted: fdt_spans == \old(fdt_spans) + 1;

  behavior inside:
    assumes off <= size && n <= size - off;
    ensures at: \result == b + off;

  behavior outside:
    assumes !(off <= size && n <= size - off);
    ensures null: \result == \null;

  complete behaviors;
  disjoint behaviors;
*/
static const unsigned char *
span(const unsigned char *b, uint32_t size, uint32_t off, uint32_t n)
{
	fdt_spans++;
	if (off > size || n > size - off)
		return NULL;
	return b + off;
}

/* The bytes of avail that a 32-bit offset reaches: written without a
 * branch that is dead where size_t is 32 bits. */
/*@
  terminates \true;
  assigns \nothing;
  ensures reach: \result == \min(avail, 0xffffffff);
*/
static uint32_t
reach(size_t avail)
{
	return (uint32_t)(avail < 0xffffffffu ? avail : 0xffffffffu);
}

/*@
  requires readable: \valid_read(p + (0 .. 3));
  terminates \true;
  assigns \nothing;
  ensures value: \result == be32_at(p);
*/
static uint32_t
be32(const unsigned char *p)
{
	return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 |
	       (uint32_t)p[2] << 8 | p[3];
}

/* The length of the string at off, which must end inside the block. */
/*@
  requires readable: \object_pointer(b) && \valid_read(b + (0 .. size - 1));
  requires block: one_block(t, b, size);
  requires small: size <= FDT_MAX_SIZE;
  requires at: off <= size;
  requires out: \valid(len);
  requires room: room(size - off + 1);
  terminates \true;
  assigns *len, fdt_spans;
  ensures status: \result == 0 || \result == 1;
  ensures ends: \result == 1 ==>
    string_in(b, size, off, *len) && fdt_spans == \old(fdt_spans) + *len + 1;
  ensures runs_past: \result == 0 ==>
    fdt_spans == \old(fdt_spans) + size - off + 1;
*/
static int
string_at(const unsigned char *b, uint32_t size, uint32_t off, uint32_t *len)
/*@ ghost (const struct fdt *t) */
{
	const unsigned char *p;

	/*@ loop invariant inside: n == 0 || off + n <= size;
	    loop invariant no_end_yet: \forall integer k;
	        off <= k < off + n ==> b[k] != 0;
	    loop invariant counted: fdt_spans == \at(fdt_spans, LoopEntry) + n;
	    loop assigns n, p, fdt_spans;
	    loop variant size - n;
	*/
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
/*@
  requires readable: \object_pointer(b) && \valid_read(b + (0 .. size - 1));
  requires small: size <= FDT_MAX_SIZE;
  requires block: one_block(t, b, size);
  requires want: byte_string(want);
  requires room: room(length(want) + 1) || room(size + 1);
  terminates \true;
  assigns fdt_spans;
  ensures most: fdt_spans <= \old(fdt_spans) + length(want) + 1 &&
    fdt_spans <= \old(fdt_spans) + size + 1;
  ensures to_its_end: \forall integer n;
    string_in(b, size, off, n) ==> fdt_spans <= \old(fdt_spans) + n + 1;
*/
static int
string_is(const unsigned char *b, uint32_t size, uint32_t off, const char *want,
          int unit) /*@ ghost (const struct fdt *t) */
{
	const unsigned char *p;

	/*@ loop invariant inside: i == 0 || off + i <= size;
	    loop invariant in_want: 0 <= i <= length(want);
	    loop invariant want_yet: \forall integer j;
	        0 <= j < i ==> want[j] != 0;
	    loop invariant no_end_yet: \forall integer k;
	        off <= k < off + i ==> b[k] != 0;
	    loop invariant counted: fdt_spans == \at(fdt_spans, LoopEntry) + i;
	    loop assigns i, p, fdt_spans;
	    loop variant length(want) - i;
	*/
	for (uint32_t i = 0; (p = span(b, size, off, i + 1)) != NULL; i++) {
		if (want[i] == '\0')
			return p[i] == 0 || (unit && p[i] == '@');
		if (p[i] != (unsigned char)want[i])
			return 0;
	}
	return 0;
}

/*@
  requires out: \valid(why);
  requires what: what != \null;
  terminates \true;
  assigns *why;
  ensures said: why->what == what && why->offset == offset;
  ensures status: \result == status;
*/
static int
problem(struct fdt_problem *why, int status, const char *what, uint32_t offset)
{
	*why = (struct fdt_problem){.what = what, .offset = offset};
	return status;
}

/* A problem that the value found there says more of. */
/*@
  requires out: \valid(why);
  requires what: what != \null;
  terminates \true;
  assigns *why;
  ensures said: why->what == what && why->offset == offset &&
    why->value == value;
  ensures status: \result == status;
*/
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
/*@
  terminates \true;
  assigns \nothing;
  ensures inside: \result != 0 <==>
    header <= off <= total && size <= total - off;
*/
static int
block_inside(uint32_t header, uint32_t total, uint32_t off, uint32_t size)
{
	return off >= header && off <= total && size <= total - off;
}

/* A block at off of size bytes, given by the header fields at off_at and
 * size_at, between the header's end and the tree's end; else the field
 * that puts it outside is the problem, outside or past. */
/*@
  requires out: \valid(why);
  requires what: outside != \null && past != \null;
  terminates \true;
  assigns *why;

  behavior inside:
    assumes header <= off <= total && size <= total - off;
    assigns \nothing;
    ensures found: \result == FDT_FOUND;

  behavior outside:
    assumes !(header <= off <= total && size <= total - off);
    assigns *why;
    ensures problem: \result == FDT_MALFORMED && why->what != \null &&
      (why->offset == off_at || why->offset == size_at);

  complete behaviors;
  disjoint behaviors;
*/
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
/*@
  requires tree: checked_tree(t);
  requires out: \valid(off) && \valid(tag) && \valid(why);
  requires apart: \separated(off, tag, why, t);
  requires at: *off <= t->struct_size + 3 && *off % 4 == 0;
  requires room: room(t->struct_size + 6 - *off);
  terminates \true;
  assigns *off, *tag, *why, fdt_spans;
  ensures kept: *t == \old(*t);
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED;
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3 &&
    fdt_spans <= \old(fdt_spans) + t->struct_size + 6 - \old(*off);
  ensures tag: \result == FDT_FOUND ==>
    tag->at == \old(*off) && tag->at + 4 <= t->struct_size &&
    tag->at + 4 <= *off <= t->struct_size + 3 && *off % 4 == 0;
  ensures node: \result == FDT_FOUND && tag->kind == FDT_BEGIN_NODE ==>
    string_in(t->base + t->struct_off, t->struct_size, tag->at + 4,
              tag->len) &&
    tag->at + 4 + tag->len + 1 <= *off <= tag->at + 4 + tag->len + 4 &&
    fdt_spans == \old(fdt_spans) + tag->len + 2;
  ensures prop: \result == FDT_FOUND && tag->kind == FDT_PROP ==>
    tag->val == t->base + t->struct_off + tag->at + 12 &&
    tag->at + 12 + tag->len <= t->struct_size &&
    tag->at + 12 + tag->len <= *off <= tag->at + 12 + tag->len + 3 &&
    fdt_spans == \old(fdt_spans) + 3;
  ensures other: \result == FDT_FOUND && tag->kind != FDT_BEGIN_NODE &&
    tag->kind != FDT_PROP ==>
      (tag->kind == FDT_END_NODE || tag->kind == FDT_NOP ||
       tag->kind == FDT_END) &&
      *off <= tag->at + 7 && fdt_spans == \old(fdt_spans) + 1;
*/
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
		if (!string_at(b, size, at + 4, &tag->len) /*@ ghost (t) */)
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
	*off = (end + 3) / 4 * 4;
	return FDT_FOUND;
}

/* The reservation block: entries inside the tree up to the first of size
 * 0, which ends it whatever its address (as libfdt reads it). */
/*@
  requires tree: checked_tree(t);
  requires rsv: rsv <= t->size;
  requires out: \valid(why) && \separated(t, why);
  requires room: room(t->size + 1);
  terminates \true;
  assigns *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED;
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset == rsv;
  ensures reads: 16 * (fdt_spans - \old(fdt_spans) - 1) <= \old(t->size) - rsv;
  ensures kept: *t == \old(*t);
*/
static int
check_reservations(const struct fdt *t, uint32_t rsv, struct fdt_problem *why)
{
	const unsigned char *p;

	/* off <= totalsize < 2^31 while the entries fit: no wrap. */
	/*@ loop invariant inside: rsv <= off <= t->size;
	    loop invariant counted:
	        16 * (fdt_spans - \at(fdt_spans, LoopEntry)) == off - rsv;
	    loop assigns off, p, fdt_spans;
	    loop variant t->size - off;
	*/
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
/*@
  requires tree: checked_tree(t);
  requires out: \valid(why) && \separated(t, why);
  requires room: room(t->struct_size + t->strings_size + 8);
  terminates \true;
  assigns *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED;
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures kept: *t == \old(*t);
  ensures reads: fdt_spans <=
    \old(fdt_spans) + \old(t->struct_size) + \old(t->strings_size) + 8;
*/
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
	/*@ loop invariant inside: ends <= t->strings_size;
	    loop invariant counted: fdt_spans ==
	        \at(fdt_spans, LoopEntry) + t->strings_size - ends;
	    loop assigns ends, p, fdt_spans;
	    loop variant ends;
	*/
	while (ends > 0 &&
	       (p = span(strings, t->strings_size, ends - 1, 1)) != NULL &&
	       *p != 0)
		ends--;

	/*@ loop invariant inside: off <= t->struct_size + 3 && off % 4 == 0;
	    loop invariant depth: 4 * depth <= off;
	    loop invariant counted:
	        fdt_spans <= \at(fdt_spans, LoopEntry) + off;
	    loop assigns off, depth, tag, st, fdt_spans, *why;
	    loop variant t->struct_size - off;
	*/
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

/*@
  requires memory: addr != \null ==>
    \object_pointer(addr) && \valid_read(addr + (0 .. avail - 1));
  requires out: \valid(t) && \valid(why) && \separated(t, why);
  requires counter: \separated(addr + (..), &fdt_spans);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *t, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_NO_TREE ||
    \result == FDT_MALFORMED;
  ensures checked: \result == FDT_FOUND ==>
    checked_tree(t) && t->base == addr && t->size <= avail;
  ensures no_tree: \result == FDT_NO_TREE ==>
    why->what != \null && why->offset == 0;
  ensures problem_at: \result == FDT_MALFORMED ==> why->what != \null &&
    (why->offset + 4 <= FDT_V17_HEADER ||
     (t->base == addr && t->size <= avail && why->offset <= t->size + 3));
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(avail);
  ensures reads_tree: \result == FDT_FOUND ==>
    fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
*/
int
fdt_open(struct fdt *t, const unsigned char *addr, size_t avail,
         struct fdt_problem *why)
{
	const unsigned char *h = addr;
	uint32_t have = reach(avail);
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
	/*@ assert readable:
	        total <= avail && \valid_read(h + (0 .. total - 1)); */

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
	uint32_t struct_off = fdt_off_dt_struct(p);
	uint32_t struct_size = version >= 17         ? fdt_size_dt_struct(p)
	                       : struct_off <= total ? total - struct_off
	                                             : 0;
	st = check_block(why, header, total, struct_off, AT_OFF_DT_STRUCT,
	                 "structure block not between the header and the "
	                 "tree's end",
	                 struct_size, AT_SIZE_DT_STRUCT,
	                 "size_dt_struct runs past the tree's end");
	if (st != FDT_FOUND)
		return st;
	uint32_t strings_off = fdt_off_dt_strings(p);
	uint32_t strings_size = fdt_size_dt_strings(p);
	st = check_block(why, header, total, strings_off, AT_OFF_DT_STRINGS,
	                 "strings block not between the header and the "
	                 "tree's end",
	                 strings_size, AT_SIZE_DT_STRINGS,
	                 "size_dt_strings runs past the tree's end");
	if (st != FDT_FOUND)
		return st;
	*t = (struct fdt){.base = h,
	                  .size = total,
	                  .struct_off = struct_off,
	                  .struct_size = struct_size,
	                  .strings_off = strings_off,
	                  .strings_size = strings_size};
	if ((st = check_reservations(t, rsv, why)) != FDT_FOUND)
		return st;
	return check_structure(t, why);
}

/* Search the properties that follow the node tag before off. */
/*@
  requires tree: checked_tree(t);
  requires prop: byte_string(prop) && length(prop) <= FDT_NAME_MAX;
  requires out: \valid(val) && \valid(len) && \valid(why);
  requires apart: \separated(val, len, why, t);
  requires at: off <= t->struct_size + 3 && off % 4 == 0;
  requires room: room(3 * (t->struct_size - off) + 12);
  terminates \true;
  assigns *val, *len, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_PROP;
  ensures value: \result == FDT_FOUND ==> in_structure(t, *val, *len);
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + 3 * (t->struct_size - off) + 12;
*/
static int
find_prop(const struct fdt *t, uint32_t off, const char *prop,
          const unsigned char **val, uint32_t *len, struct fdt_problem *why)
{
	const unsigned char *strings = t->base + t->strings_off;
	struct tag tag;
	int st;

	/*@ loop invariant inside: \at(off, Pre) <= off <= t->struct_size + 3 &&
	        off % 4 == 0;
	    loop invariant counted: fdt_spans <=
	        \at(fdt_spans, LoopEntry) + 3 * (off - \at(off, Pre));
	    loop assigns off, tag, st, fdt_spans, *why;
	    loop variant t->struct_size - off;
	*/
	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_PROP:
			if (string_is(strings, t->strings_size, tag.nameoff,
			              prop, 0) /*@ ghost (t) */) {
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
/*@
  requires tree: checked_tree(t);
  requires name: byte_string(node);
  requires out: \valid(off) && \valid(why);
  requires apart: \separated(off, why, t);
  requires room: room(3 * t->struct_size + 12);
  terminates \true;
  assigns *off, *why, fdt_spans;
  ensures kept: *t == \old(*t);
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_NODE;
  ensures at: \result == FDT_FOUND ==>
    *off <= t->struct_size + 3 && *off % 4 == 0;
  ensures reads_found: \result == FDT_FOUND ==>
    fdt_spans <= \old(fdt_spans) + 2 * *off;
  ensures reads: fdt_spans <= \old(fdt_spans) + 2 * t->struct_size + 9;
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
*/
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
	/*@ loop invariant kept: *t == \at(*t, Pre);
	    loop invariant inside: *off <= t->struct_size + 3 && *off % 4 == 0;
	    loop invariant depth: 1 <= depth && 4 * depth <= *off;
	    loop invariant counted: fdt_spans <= \at(fdt_spans, Pre) + 2 * *off;
	    loop assigns *off, depth, tag, st, fdt_spans, *why;
	    loop variant t->struct_size - *off;
	*/
	for (;;) {
		if ((st = next_tag(t, off, &tag, why)) != FDT_FOUND)
			return st;
		switch (tag.kind) {
		case FDT_BEGIN_NODE:
			if (++depth == 2 &&
			    string_is(t->base + t->struct_off, t->struct_size,
			              tag.at + 4, node, 1) /*@ ghost (t) */)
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

/*@
  requires tree: checked_tree(t);
  requires names: byte_string(node) && byte_string(prop) &&
    length(prop) <= FDT_NAME_MAX;
  requires out: \valid(val) && \valid(len) && \valid(why);
  requires apart: \separated(val, len, why, t);
  requires counter: \separated(node + (..), &fdt_spans);
  requires counter: \separated(prop + (..), &fdt_spans);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(len, &fdt_spans);
  requires counter: \separated(val, &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *val, *len, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_NODE || \result == FDT_NO_PROP;
  ensures value: \result == FDT_FOUND ==> in_structure(t, *val, *len);
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
*/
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

/*
 * The cursor is 0 or one an earlier call left; each call that finds a
 * child moves it past the child's end.
 */
/*@
  requires tree: checked_tree(t);
  requires name: byte_string(node);
  requires out: \valid(cursor) && \valid(child) && \valid(why);
  requires apart: \separated(cursor, child, why, t);
  requires cursor: *cursor <= t->struct_size + 3 && *cursor % 4 == 0;
  requires counter: \separated(node + (..), &fdt_spans);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(cursor, &fdt_spans);
  requires counter: \separated(child, &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *cursor, *child, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_NODE;
  ensures cursor: *cursor <= t->struct_size + 3 && *cursor % 4 == 0;
  ensures moved: \result == FDT_FOUND ==> \old(*cursor) < *cursor;
  ensures name: \result == FDT_FOUND ==>
    in_structure(t, child->name, child->len + 1) &&
    child->name[child->len] == 0;
  ensures child: \result == FDT_FOUND ==>
    found_child(t->base + t->struct_off, t->struct_size, child->at,
                child->name);
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
  ensures reads_child: \result == FDT_FOUND ==>
    fdt_spans <= \old(fdt_spans) + 2 * (*cursor - \old(*cursor));
*/
int
fdt_next_child(const struct fdt *t, const char *node, uint32_t *cursor,
               struct fdt_child *child, struct fdt_problem *why)
{
	uint32_t off = *cursor, depth = 0;
	struct tag tag;
	int st;

	if (off == 0 && (st = find_node(t, node, &off, why)) != FDT_FOUND)
		return st;
	/*@ loop invariant kept: *t == \at(*t, Pre);
	    loop invariant inside:
	        \at(*cursor, Pre) <= off <= t->struct_size + 3 && off % 4 == 0;
	    loop invariant on: \at(off, LoopEntry) <= off;
	    loop invariant depth: 4 * depth <= off;
	    loop invariant name: depth > 0 ==>
	        in_structure(t, child->name, child->len + 1) &&
	        child->name[child->len] == 0;
	    // found_child() of the tree as it is on entry, a goal a part
	    loop invariant child: depth > 0 ==>
	        child->at % 4 == 0 &&
	        child->at + 4 <= \at(t->struct_size, Pre) &&
	        child->name ==
	            \at(t->base + t->struct_off, Pre) + child->at + 4;
	    loop invariant counted: fdt_spans <=
	        \at(fdt_spans, LoopEntry) + off - \at(off, LoopEntry);
	    loop assigns off, depth, tag, st, *child, fdt_spans, *why;
	    loop variant t->struct_size - off;
	*/
	for (;;) {
		if ((st = next_tag(t, &off, &tag, why)) != FDT_FOUND)
			return st;
		/* The tag walk leaves the child alone. */
		//@ assert kept: child->at == \at(child->at, LoopCurrent);
		//@ assert kept: child->name == \at(child->name, LoopCurrent);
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

/* The child's start tag lies where fdt_next_child() found it. */
/*@
  requires tree: checked_tree(t);
  requires prop: byte_string(prop) && length(prop) <= FDT_NAME_MAX;
  requires child: \valid_read(child) &&
    found_child(t->base + t->struct_off, t->struct_size, child->at,
                child->name);
  requires out: \valid(val) && \valid(len) && \valid(why);
  requires apart: \separated(val, len, why, t, child);
  requires counter: \separated(prop + (..), &fdt_spans);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(child + (..), &fdt_spans);
  requires counter: \separated(len, &fdt_spans);
  requires counter: \separated(val, &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *val, *len, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_PROP;
  ensures value: \result == FDT_FOUND ==> in_structure(t, *val, *len);
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
*/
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

/*@
  requires tree: checked_tree(t);
  requires out: \valid(val) && \valid(len) && \valid(why);
  requires apart: \separated(val, len, why, t);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(len, &fdt_spans);
  requires counter: \separated(val, &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *val, *len, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_NODE || \result == FDT_NO_PROP;
  ensures value: \result == FDT_FOUND ==> in_structure(t, *val, *len);
  ensures ends_in_0: \result == FDT_FOUND && *len > 0 ==> (*val)[*len - 1] == 0;
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
*/
int
fdt_compatible(const struct fdt *t, const unsigned char **val, uint32_t *len,
               struct fdt_problem *why)
{
	const char *root = "", *prop = "compatible";
	/* The names' lengths, which the provers do not count for themselves. */
	/*@ assert names: terminated_at(root, 0) && terminated_at(prop, 10); */
	int st = fdt_prop(t, root, prop, val, len, why);

	if (st == FDT_FOUND && *len > 0 && (*val)[*len - 1] != 0)
		return problem_value(
			why, FDT_MALFORMED,
			"the root's compatible does not end with a 0 "
			"byte",
			(uint32_t)(*val - t->base), *len);
	return st;
}

/*@
  requires list: \valid_read(list + (0 .. len - 1));
  requires small: len <= FDT_MAX_SIZE;
  requires want: byte_string(want);
  terminates \true;
  assigns \nothing;
  ensures place: -1 <= \result < len;
*/
int
fdt_string_index(const unsigned char *list, uint32_t len, const char *want)
{
	int n = 0;

	/*@ loop invariant inside: i <= len + 1;
	    loop invariant strings: 0 <= n <= i;
	    loop assigns i, n;
	    loop variant len - i;
	*/
	for (uint32_t i = 0; i < len; i++, n++) {
		uint32_t k = 0;
		/*@ loop invariant inside: i + k <= len && k <= length(want);
		    loop invariant no_end_yet: \forall integer j;
		        0 <= j < k ==> want[j] != 0;
		    loop assigns k;
		    loop variant len - i - k;
		*/
		while (i + k < len && want[k] != '\0' &&
		       list[i + k] == (unsigned char)want[k])
			k++;
		if (want[k] == '\0' && i + k < len && list[i + k] == 0)
			return n;
		/*@ loop invariant inside: \at(i, LoopEntry) <= i <= len;
		    loop assigns i;
		    loop variant len - i;
		*/
		while (i < len && list[i] != 0)
			i++;
	}
	return -1;
}

/*@
  requires tree: checked_tree(t);
  requires out: \valid(line) && \valid(len) && \valid(why);
  requires apart: \separated(line, len, why, t);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(len, &fdt_spans);
  requires counter: \separated(line, &fdt_spans);
  requires counter: \separated(why, &fdt_spans);
  requires room: room(FDT_SPANS_MAX(FDT_MAX_SIZE));
  terminates \true;
  assigns *line, *len, *why, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_MALFORMED ||
    \result == FDT_NO_NODE || \result == FDT_NO_PROP;
  ensures value: \result == FDT_FOUND ==> in_structure(t, *line, *len);
  ensures problem: \result == FDT_MALFORMED ==>
    why->what != \null && why->offset <= t->size + 3;
  ensures reads: fdt_spans <= \old(fdt_spans) + FDT_SPANS_MAX(t->size);
*/
int
fdt_bootargs(const struct fdt *t, const unsigned char **line, uint32_t *len,
             struct fdt_problem *why)
{
	const char *node = "chosen", *prop = "bootargs";
	/* The names' lengths, which the provers do not count for themselves. */
	/*@ assert names: terminated_at(node, 6) && terminated_at(prop, 8); */
	int st = fdt_prop(t, node, prop, line, len, why);

	if (st == FDT_FOUND && *len > 0 && (*line)[*len - 1] == 0)
		(*len)--;
	return st;
}

/*@
  requires memory: addr != \null ==>
    \object_pointer(addr) && \valid_read(addr + (0 .. avail - 1));
  requires counter: \separated(addr + (..), &fdt_spans);
  requires room: room(1);
  terminates \true;
  assigns fdt_spans;
  ensures reads: fdt_spans <= \old(fdt_spans) + 1;

  behavior tree:
    assumes addr != \null && AT_TOTALSIZE + 4 <= avail &&
      be32_at(addr + AT_MAGIC) == FDT_MAGIC;
    ensures totalsize: \result == be32_at(addr + AT_TOTALSIZE);

  behavior none:
    assumes !(addr != \null && AT_TOTALSIZE + 4 <= avail &&
      be32_at(addr + AT_MAGIC) == FDT_MAGIC);
    ensures zero: \result == 0;

  complete behaviors;
  disjoint behaviors;
*/
uint32_t
fdt_claimed(const unsigned char *addr, size_t avail)
{
	const unsigned char *p;

	if (addr == NULL ||
	    (p = span(addr, reach(avail), 0, AT_TOTALSIZE + 4)) == NULL ||
	    fdt_magic(p) != FDT_MAGIC)
		return 0;
	return fdt_totalsize(p);
}

/*@
  requires tree: checked_tree(t);
  requires out: \valid(cursor) && \valid(addr) && \valid(size);
  requires apart: \separated(cursor, addr, size, t);
  requires counter: \separated(t + (..), &fdt_spans);
  requires counter: \separated(cursor, &fdt_spans);
  requires counter: \separated(addr, &fdt_spans);
  requires counter: \separated(size, &fdt_spans);
  requires cursor: before_last(t->base, *cursor);
  requires room: room(2);
  terminates \true;
  assigns *cursor, *addr, *size, fdt_spans;
  ensures status: \result == FDT_FOUND || \result == FDT_NO_PROP;
  ensures moved: \result == FDT_FOUND ==> *cursor == \old(*cursor) + 1;
  ensures cursor: before_last(t->base, *cursor);
  ensures reads: fdt_spans <= \old(fdt_spans) + 2;
*/
int
fdt_next_reservation(const struct fdt *t, uint32_t *cursor, uint64_t *addr,
                     uint64_t *size)
{
	/* fdt_open() has checked the header, and the entries up to the
	 * terminating one, all inside the tree. */
	const unsigned char *p = span(t->base, t->size, 0, FDT_V16_HEADER);
	uint32_t rsv;

	if ((rsv = fdt_off_mem_rsvmap(p)) > t->size ||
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
