#!/usr/bin/env python3
# fdtwrite.py - writes the device trees the kernel's tests hand it: one well-formed, the rest broken one way each
# SPDX-License-Identifier: MIT
"""fdtwrite.py DIR BOARD: writes DIR/CASE.dtb for every case below, for BOARD
(a board of kernel/boards.txt, whose compatible the root takes).

A tree is built from nodes, then serialised as the format says: a 40-byte
header, the memory reservation block (empty unless a case fills it), the
structure block, the strings block.  Each case starts from a good tree and breaks one thing, so that the
kernel must say what and where."""

import os
import re
import struct
import sys

MAGIC = 0xD00DFEED
BEGIN_NODE, END_NODE, PROP, NOP, END = 1, 2, 3, 4, 9


def registry():
    """Each board of kernel/boards.txt, in order: its family, where QEMU puts
    its tree and an initrd, and the root's compatible in QEMU's tree.  Its
    fields are apart by blanks and tabs, as for its other readers, and the
    rest of its lines (comments) may hold any bytes."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../kernel/boards.txt")
    family, tree_at, compatible, initrd_at = {}, {}, {}, {}
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for row in (re.split(r"[ \t]+", line.rstrip("\n").strip(" \t")) for line in f):
            if row[0] == "board":
                family[row[1]], tree_at[row[1]], initrd_at[row[1]] = row[2], row[3], row[8]
                compatible[row[1]] = b"".join(c.encode() + b"\0" for c in row[7].split("/"))
    return family, tree_at, compatible, initrd_at


FAMILY, TREE_AT, COMPATIBLE, INITRD_AT = registry()
# For each board, the first board of another family, whose cores the board
# does not take, and the first other board of its own family, whose console
# is not there.
OTHER_FAMILY = {b: next(o for o in FAMILY if FAMILY[o] != FAMILY[b]) for b in FAMILY}
SAME_FAMILY = {b: next(o for o in FAMILY if FAMILY[o] == FAMILY[b] and o != b) for b in FAMILY}


def be32(*words):
    return b"".join(struct.pack(">I", w & 0xFFFFFFFF) for w in words)


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


class Tree:
    """A node: a name, its properties (name, value, or NOP for a NOP tag
    among them) and its children."""

    def __init__(self, name, props=(), children=()):
        self.name, self.props, self.children = name, list(props), list(children)


NOP_TAG = None


def raw(body, strings, tail=b"", rsv=(), **header):
    """A tree of these structure and strings blocks, and of the reservations
    rsv (address and size each); header fields can be overridden by name,
    tail follows the strings block."""
    rsvmap = b"".join(struct.pack(">QQ", a, s) for a, s in rsv) + be32(0, 0, 0, 0)
    off_struct = 40 + len(rsvmap)
    fields = {
        "magic": MAGIC,
        "totalsize": off_struct + len(body) + len(strings) + len(tail),
        "off_dt_struct": off_struct,
        "off_dt_strings": off_struct + len(body),
        "off_mem_rsvmap": 40,
        "version": 17,
        "last_comp_version": 16,
        "boot_cpuid_phys": 0,
        "size_dt_strings": len(strings),
        "size_dt_struct": len(body),
    }
    fields.update(header)
    return be32(*fields.values()) + rsvmap + body + strings + tail


def blocks(root, nameoff=None, first_offset=0):
    """The structure and strings blocks of a tree.  nameoff overrides a
    property name's offset, by name; names start at first_offset."""
    strings = bytearray()
    offsets = {}

    def name_offset(name):
        if nameoff and name in nameoff:
            return nameoff[name]
        if name not in offsets:
            offsets[name] = first_offset + len(strings)
            strings.extend(name.encode() + b"\0")
        return offsets[name]

    out = []

    def node(n):
        out.append(be32(BEGIN_NODE) + pad4(n.name.encode() + b"\0"))
        for p in n.props:
            if p is NOP_TAG:
                out.append(be32(NOP))
                continue
            name, value = p
            out.append(be32(PROP, len(value), name_offset(name)) + pad4(value))
        for c in n.children:
            node(c)
        out.append(be32(END_NODE))

    node(root)
    return b"".join(out) + be32(END), bytes(strings)


def serialise(root, nameoff=None, rsv=(), **header):
    return raw(*blocks(root, nameoff), rsv=rsv, **header)


HEADER = ("magic", "totalsize", "off_dt_struct", "off_dt_strings", "off_mem_rsvmap",
          "version", "last_comp_version", "boot_cpuid_phys", "size_dt_strings",
          "size_dt_struct")


def header(tree, **fields):
    """The tree with these header fields set, by name."""
    b = bytearray(tree)
    for name, value in fields.items():
        at = 4 * HEADER.index(name)
        b[at:at + 4] = be32(value)
    return bytes(b)


def field(tree, name):
    return struct.unpack_from(">I", tree, 4 * HEADER.index(name))[0]


BOOTARGS = b"root=/dev/vda1 zenkns.tree\0"


def good(board, bootargs=BOOTARGS, chosen="chosen",
         chosen_props=None):
    props = [("bootargs", bootargs)] if chosen_props is None else chosen_props
    return Tree("", [("compatible", COMPATIBLE[board]), ("model", b"test\0")], [
        Tree("cpus", [("#size-cells", be32(0))], [Tree("cpu@0", [("reg", be32(0))])]),
        Tree(chosen, props),
    ])


def cases(board):
    """Each case's name and bytes."""
    other = OTHER_FAMILY[board]
    t = good(board)
    body, strings = blocks(t)
    yield "good", serialise(t)
    yield "unit-address", serialise(good(board, chosen="chosen@0"))
    yield "unterminated-value", serialise(good(board, bootargs=b"root=/dev/sda1"))
    yield "nul-inside", serialise(good(board, bootargs=b"ro quiet\0root=/dev/sda1\0"))
    yield "no-chosen", serialise(Tree("", [("compatible", COMPATIBLE[board])]))
    yield "no-bootargs", serialise(good(board, chosen_props=[("stdout-path", b"/serial\0")]))
    yield "other-board", serialise(good(other))
    yield "family-board", serialise(good(SAME_FAMILY[board]))
    unknown = good(board)
    unknown.props[0] = ("compatible", b"acme,nosuch\0")
    yield "unknown-board", serialise(unknown)
    # A root that names a board of the other family first, then this one:
    # this one, whose family takes the core.
    both = good(board)
    both.props[0] = ("compatible", COMPATIBLE[other] + COMPATIBLE[board])
    yield "named-after-other", serialise(both)
    # A board of the same family named first, whose console does not
    # answer, then this one: this one.
    second = good(board)
    second.props[0] = ("compatible", COMPATIBLE[SAME_FAMILY[board]] + COMPATIBLE[board])
    yield "named-second", serialise(second)
    # The other family's boards, and this family's others, each named in
    # the reverse of the table's order: the first named is the one tried
    # first, and the one the run names.
    for case, same in ("other-family-reversed", False), ("family-reversed", True):
        named = [b for b in COMPATIBLE
                 if (FAMILY[b] == FAMILY[board]) == same and b != board]
        rev = good(board)
        rev.props[0] = ("compatible", b"".join(COMPATIBLE[b] for b in reversed(named)))
        yield case, serialise(rev)
    # Another board's, with a compatible of 100,000 strings before its own.
    long_other = good(other)
    long_other.props[0] = ("compatible", b"x\0" * 100000 + COMPATIBLE[other])
    yield "other-board-long-compatible", serialise(long_other)
    yield "no-compatible", serialise(Tree("", [], [Tree("chosen", [("bootargs", b"ro\0")])]))
    yield "no-magic", bytes(64)
    yield "totalsize-below-header", serialise(t, totalsize=8)
    yield "totalsize-past-memory", serialise(t, totalsize=0x7FFFFFF0)
    # 200 MiB, its strings block 199 MiB in, past 128 MiB of RAM, where
    # the file, which ends with the structure block, does not reach.
    body, strings = blocks(t)
    yield "strings-past-128M", raw(body, b"", totalsize=200 << 20,
                                   off_dt_strings=199 << 20, size_dt_strings=len(strings))
    # 17 MiB, all but its first bytes free space: on virtex-ml507, where
    # the tree lies right after the image, it holds the second address.
    yield "padded-17M", serialise(t, totalsize=17 << 20)
    if TREE_AT[board] == "image+":
        # The same with a property of /cpus/cpu@0 named outside the
        # strings block: refused, it holds the second address still.  And
        # a file of 1 MiB so, which QEMU takes through -dtb (where its
        # /chosen, which QEMU writes, must stay readable).
        bad = good(board)
        bad.children[0].children[0].props.append(("evil", b"\0"))
        yield "padded-17M-name-outside", serialise(bad, nameoff={"evil": 0x7FFFFF},
                                                   totalsize=17 << 20)
        body, strings = blocks(bad, nameoff={"evil": 0x7FFFFF})
        small = raw(body, strings)
        yield "name-outside-1M", raw(body, strings, tail=bytes((1 << 20) - len(small)))
    yield "version-15", serialise(t, version=15, last_comp_version=15)
    yield "last-comp-version-18", serialise(t, version=18, last_comp_version=18)
    # 9 MiB below the tree, where the old walk went on 32 bits.
    yield "struct-offset-wraps", serialise(t, off_dt_struct=-9 << 20)
    yield "strings-past-the-end", serialise(t, size_dt_strings=0x1000)
    yield "struct-past-the-end", serialise(t, size_dt_struct=0x10000)
    # The reservation block inside the header.
    yield "rsvmap-in-header", serialise(t, off_mem_rsvmap=0x24)
    # A property of /chosen named by an offset far outside the strings
    # block: on 32 bits it wraps to memory below the tree.
    yield "name-offset-wraps", serialise(
        good(board, chosen_props=[("evil", b"root=/dev/evil\0")]), nameoff={"evil": -0x100000})
    # 72 bytes: the header, the reservation block, and a node whose name
    # has no end.
    yield "unterminated-node-name", raw(be32(BEGIN_NODE) + b"chos", b"")
    # The structure block ends inside the root, after /chosen's start; the
    # strings block right after it begins with what looks like a property.
    value = b"root=/dev/strings\0"
    fake = 12 + len(pad4(value))
    body, strings = blocks(Tree("", [("compatible", COMPATIBLE[board])], [Tree("chosen")]),
                           first_offset=fake)
    cut = body.index(be32(BEGIN_NODE) + b"chosen") + 12
    yield "struct-block-ends-early", raw(
        body[:cut], be32(PROP, len(value), fake + len(strings)) + pad4(value) + strings +
        b"bootargs\0")
    # /chosen/bootargs claims more bytes than the structure block holds.
    yield "value-past-the-block", replace(serialise(t), be32(PROP, len(BOOTARGS)), be32(PROP, 0x10000))
    # A tag of kind 7 where /cpus begins.
    yield "unknown-tag", replace(serialise(t), be32(BEGIN_NODE) + b"cpus", be32(7) + b"cpus")
    # And one of kind 0, which the kernel must still show.
    yield "unknown-tag-zero", replace(serialise(t), be32(BEGIN_NODE) + b"cpus", be32(0) + b"cpus")
    # The structure block starts with a NOP, the root after it.
    body, strings = blocks(t)
    yield "nop-before-root", raw(be32(NOP) + body, strings)

    # What a walk that reads only what it looks for never sees: each of
    # these breaks the tree after /chosen/bootargs, or outside the
    # structure block.
    good_tree = serialise(t)
    # A tag of kind 8 where FDT_END should be.
    yield "end-tag-unknown", raw(body[:-4] + be32(8), strings)
    # The structure block stops after the root's end.
    yield "no-end-tag", raw(body[:-4], strings)
    # The structure block stops right after the bootargs value: /chosen
    # and the root are never closed.
    cut = body.index(BOOTARGS) + len(pad4(BOOTARGS))
    yield "struct-ends-after-bootargs", raw(body[:cut], strings)
    # The reservation block last, one entry and no terminating one after
    # it; and one that starts at totalsize.
    total = len(good_tree)
    yield "rsvmap-unterminated", header(good_tree + be32(0, 0x1000000, 0, 0x10000),
                                        totalsize=total + 16, off_mem_rsvmap=total)
    yield "rsvmap-at-totalsize", header(good_tree, off_mem_rsvmap=total)
    # size_dt_struct 2 bytes short, not a multiple of 4: it cuts FDT_END.
    yield "struct-size-unaligned", serialise(t, size_dt_struct=len(body) - 2)
    # A root node named "root".
    named = good(board)
    named.name = "root"
    yield "root-named", serialise(named)
    # FDT_END where the root's end should be.
    yield "end-inside-root", raw(body[:-8] + be32(END), strings)
    # A second root after the first; a NOP after the root's end.
    yield "two-roots", raw(body[:-4] + blocks(Tree("", [("compatible", COMPATIBLE[board])]))[0],
                           strings)
    yield "nop-after-root", raw(body[:-4] + be32(NOP, END), strings)
    # A property of /cpus/cpu@0 whose name runs to the end of the strings
    # block without a 0 byte.
    t2 = good(board)
    t2.children[0].children[0].props.append(("evil", b"\0"))
    body2, strings2 = blocks(t2)
    yield "name-runs-past-strings", raw(body2, strings2[:-1])
    # The root's compatible without its terminating 0.
    t3 = good(board)
    t3.props[0] = ("compatible", COMPATIBLE[board][:-1])
    yield "compatible-unterminated", serialise(t3)
    # Version 16: a 36-byte header, without size_dt_struct; the padding
    # after it, where version 17 keeps that size, reads 0.
    yield "version-16", serialise(t, version=16, last_comp_version=16, size_dt_struct=0)
    # NOPs among the root's properties and /chosen's, before the first and
    # between the others.
    t4 = good(board)
    t4.props[1:1] = [NOP_TAG]
    t4.props[0:0] = [NOP_TAG]
    t4.children[1].props[0:0] = [NOP_TAG, ("stdout-path", b"/serial\0"), NOP_TAG, NOP_TAG]
    yield "nops", serialise(t4)

    # 0 bytes in the command line: right at the 255-byte limit, past it,
    # and many of them.
    yield "nul-at-the-limit", serialise(good(board, bootargs=b"a" * 255 + b"\0tail=x\0"))
    words = b"abcdefghi " * 27
    yield "nul-past-the-limit", serialise(good(board, bootargs=words + b"\0x=abc\0"))
    yield "many-nuls", serialise(good(board, bootargs=b"ro\0" + b"x\0" * 12 + b"end\0"))
    # One byte after the 0, and none but the value's own terminating 0.
    yield "nul-one-after", serialise(good(board, bootargs=b"ro\0x\0"))
    yield "nul-last", serialise(good(board, bootargs=b"ro\0\0"))
    # Nothing before the first 0: empty, as an empty value is.
    yield "nul-first", serialise(good(board, bootargs=b"\0\0"))

    # An initrd where the kernel would put its copy, 16 MiB above where it
    # is loaded: the bounds as two cells and as one.
    yield "initrd-at-the-second-address", serialise(good(board, chosen_props=[
        ("bootargs", b"root=/dev/ram0\0"), ("linux,initrd-start", be32(0, 0x1100000)),
        ("linux,initrd-end", be32(0x1200000))]))

    # An initrd from 3 MiB up to where QEMU puts one, after the tree: every
    # distance up holds it, and past it lies QEMU's.
    if INITRD_AT[board] != "image+":
        yield "initrd-up-to-qemus", serialise(good(board, chosen_props=[
            ("bootargs", b"root=/dev/ram0\0"), ("linux,initrd-start", be32(0x300000)),
            ("linux,initrd-end", be32(int(INITRD_AT[board], 16)))]))
    # Memory the tree reserves where the kernel would put its copy: at the
    # second address, and above 4 GiB where the low 32 bits of the address
    # are 8 MiB above where the kernel is loaded; and from 16 MiB to the top
    # of the 64 bits, where the end wraps to 0.
    yield "reserved-at-the-second-address", serialise(t, rsv=[(0x100900000, 0x100000),
                                                              (0x1100000, 0x100000)])
    yield "reserved-to-the-top", serialise(t, rsv=[(0x1000000, (1 << 64) - 0x1000000)])

    # An initrd from the second address to 144 MiB, past 128 MiB of RAM.
    yield "initrd-past-128M", serialise(good(board, chosen_props=[
        ("bootargs", b"root=/dev/ram0\0"), ("linux,initrd-start", be32(0x1100000)),
        ("linux,initrd-end", be32(0x9000000))]))

    # Bounds of the initrd the wrong way round.
    yield "initrd-reversed", serialise(good(board, chosen_props=[
        ("bootargs", b"root=/dev/ram0\0"), ("linux,initrd-start", be32(0x1200000)),
        ("linux,initrd-end", be32(0x1100000))]))
    # Bounds of the initrd that are not one: a start of one byte.
    yield "initrd-malformed", serialise(good(board, chosen_props=[
        ("bootargs", b"root=/dev/ram0\0"), ("linux,initrd-start", b"\1"),
        ("linux,initrd-end", be32(0x1200000))]))

    # 200,000 empty properties of /chosen, all named by one 2 MiB string
    # (which starts with "bootargs"), then bootargs: a walk that measures
    # every name before comparing it reads 400 GB.  And the same shape in
    # under 8 KiB, where that walk's reads outnumber the bytes a hundred
    # times over: small enough for every fuzz run and mutation.
    for case, count, length in ("slow-names", 200000, 2 << 20), ("slow-names-small", 400, 2048):
        slow = good(board, chosen_props=[("bootargs" + "x" * length, b"")] * count + [
            ("bootargs", b"root=/dev/vda1 zenkns.slow\0")])
        yield case, serialise(slow)


def replace(b, old, new):
    assert b.count(old) == 1, old
    return b.replace(old, new)


USAGE = "usage: fdtwrite.py DIR BOARD    (BOARD: " + ", ".join(COMPATIBLE) + ")"


def main():
    if sys.argv[1:2] in (["-h"], ["--help"]):
        print(USAGE)
        return
    if len(sys.argv) != 3 or sys.argv[2] not in COMPATIBLE:
        print(USAGE, file=sys.stderr)
        sys.exit(2)
    for name, data in cases(sys.argv[2]):
        with open(f"{sys.argv[1]}/{name}.dtb", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
