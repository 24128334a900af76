#!/usr/bin/env python3
# fdtwrite.py - writes the device trees the kernel's tests hand it: one well-formed, the rest broken one way each
# SPDX-License-Identifier: MIT
"""fdtwrite.py DIR BOARD: writes DIR/CASE.dtb for every case below, for BOARD
(bamboo or ppce500, which decides the root's compatible).

A tree is built from nodes, then serialised as the format says: a 40-byte
header, an empty memory reservation block, the structure block, the strings
block.  Each case starts from a good tree and breaks one thing, so that the
kernel must say what and where."""

import struct
import sys

MAGIC = 0xD00DFEED
BEGIN_NODE, END_NODE, PROP, NOP, END = 1, 2, 3, 4, 9
COMPATIBLE = {"bamboo": b"amcc,bamboo\0", "ppce500": b"fsl,qemu-e500\0"}


def be32(*words):
    return b"".join(struct.pack(">I", w & 0xFFFFFFFF) for w in words)


def pad4(b):
    return b + b"\0" * (-len(b) % 4)


class Tree:
    """A node: a name, its properties (name, value) and its children."""

    def __init__(self, name, props=(), children=()):
        self.name, self.props, self.children = name, list(props), list(children)


def raw(body, strings, tail=b"", **header):
    """A tree of these structure and strings blocks; header fields can be
    overridden by name, tail follows the strings block."""
    off_struct = 40 + 16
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
    return be32(*fields.values()) + be32(0, 0, 0, 0) + body + strings + tail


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

    def node(n):
        b = be32(BEGIN_NODE) + pad4(n.name.encode() + b"\0")
        for name, value in n.props:
            b += be32(PROP, len(value), name_offset(name)) + pad4(value)
        for c in n.children:
            b += node(c)
        return b + be32(END_NODE)

    return node(root) + be32(END), bytes(strings)


def serialise(root, nameoff=None, **header):
    return raw(*blocks(root, nameoff), **header)


def good(board, bootargs=b"root=/dev/vda1 libkern.tree\0", chosen="chosen",
         chosen_props=None):
    props = [("bootargs", bootargs)] if chosen_props is None else chosen_props
    return Tree("", [("compatible", COMPATIBLE[board]), ("model", b"test\0")], [
        Tree("cpus", [("#size-cells", be32(0))], [Tree("cpu@0", [("reg", be32(0))])]),
        Tree(chosen, props),
    ])


def cases(board):
    """Each case's name and bytes."""
    other = "ppce500" if board == "bamboo" else "bamboo"
    t = good(board)
    body, strings = blocks(t)
    yield "good", serialise(t)
    yield "unit-address", serialise(good(board, chosen="chosen@0"))
    yield "unterminated-value", serialise(good(board, bootargs=b"root=/dev/sda1"))
    yield "nul-inside", serialise(good(board, bootargs=b"ro quiet\0root=/dev/sda1\0"))
    yield "no-chosen", serialise(Tree("", [("compatible", COMPATIBLE[board])]))
    yield "no-bootargs", serialise(good(board, chosen_props=[("stdout-path", b"/serial\0")]))
    yield "other-board", serialise(good(other))
    yield "no-compatible", serialise(Tree("", [], [Tree("chosen", [("bootargs", b"ro\0")])]))
    yield "no-magic", bytes(64)
    yield "totalsize-below-header", serialise(t, totalsize=8)
    yield "totalsize-past-memory", serialise(t, totalsize=0x7FFFFFF0)
    yield "version-15", serialise(t, version=15, last_comp_version=15)
    yield "last-comp-version-18", serialise(t, version=18, last_comp_version=18)
    # 9 MiB below the tree, where the old walk went on 32 bits.
    yield "struct-offset-wraps", serialise(t, off_dt_struct=-9 << 20)
    yield "strings-past-the-end", serialise(t, size_dt_strings=0x1000)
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
    yield "value-past-the-block", replace(serialise(t), be32(PROP, 28), be32(PROP, 0x10000))
    # A tag of kind 7 where /cpus begins.
    yield "unknown-tag", replace(serialise(t), be32(BEGIN_NODE) + b"cpus", be32(7) + b"cpus")
    # The structure block starts with a NOP, the root after it.
    body, strings = blocks(t)
    yield "nop-before-root", raw(be32(NOP) + body, strings)


def replace(b, old, new):
    assert b.count(old) == 1, old
    return b.replace(old, new)


USAGE = "usage: fdtwrite.py DIR BOARD    (BOARD: bamboo or ppce500)"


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
