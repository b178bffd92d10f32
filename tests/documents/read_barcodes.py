#!/usr/bin/env python3
"""Prints every barcode zbar finds in a picture, one "TYPE data" a line.

The picture is a binary PGM (P5) file of 8-bit grey, as the tests write it."""
import sys

from pyzbar.pyzbar import decode


def read_pgm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1  # the single blank after the maximum
    if fields[0] != b"P5":
        raise SystemExit("not a binary PGM file")
    width, height = int(fields[1]), int(fields[2])
    return data[at:at + width * height], width, height


for symbol in decode(read_pgm(sys.argv[1])):
    print(symbol.type, symbol.data.decode("utf-8"))
