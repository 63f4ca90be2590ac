"""Decodes the visibility icons with PIL, an independent GIF decoder, and
compares every pixel with the drawing: on a transparent background an 8 by 8
square in the icon's colour at columns 1-8 of rows 5-12, a grey (#808080)
shadow in column 9 of rows 6-12 and in row 13 at columns 2-9.

Usage: check_icons.py DIR NAME=RRGGBB ...
Prints one line per fault and exits 1 when there is any; exits 77 when PIL
is missing.
"""
import sys

try:
    from PIL import Image
except ImportError:
    print("PIL is not installed")
    sys.exit(77)

WHITE = (255, 255, 255)
GREY = (128, 128, 128)
BLACK = (0, 0, 0)


def role(column, row):  # both counted from 1
    if 5 <= row <= 12 and 1 <= column <= 8:
        return "square"
    if column == 9 and 6 <= row <= 12:
        return "shadow"
    if row == 13 and 2 <= column <= 9:
        return "shadow"
    return "transparent"


def check(path, colour):
    faults = []
    with open(path, "rb") as f:
        data = f.read()
    if data[:6] != b"GIF89a":
        faults.append("signature is %r, not GIF89a" % data[:6])
    flags = data[10]
    if not flags & 0x80 or 2 << (flags & 7) != 4:
        faults.append("no four-colour global palette (flags %#x)" % flags)
    palette = [tuple(data[13 + i:16 + i]) for i in range(0, 12, 3)]

    image = Image.open(path)
    image.load()
    if image.format != "GIF":
        faults.append("decoded as %s" % image.format)
    if image.size != (9, 13):
        faults.append("size %dx%d, not 9x13" % image.size)
        return faults
    transparent = image.info.get("transparency")
    if transparent is None:
        faults.append("no transparent colour")
        return faults
    if palette[transparent] != WHITE:
        faults.append("transparent colour is %r, not white" % (palette[transparent],))

    indexes = image.convert("P") if image.mode != "P" else image
    rgba = image.convert("RGBA")
    for row in range(1, 14):
        for column in range(1, 10):
            index = indexes.getpixel((column - 1, row - 1))
            red, green, blue, alpha = rgba.getpixel((column - 1, row - 1))
            where = "pixel (%d, %d)" % (column, row)
            if palette[index] == BLACK:
                faults.append("%s is black" % where)
            expected = role(column, row)
            if expected == "transparent":
                if index != transparent or alpha != 0:
                    faults.append("%s is not transparent" % where)
            else:
                want = colour if expected == "square" else GREY
                if alpha != 255 or (red, green, blue) != want:
                    faults.append("%s is %r, not %r" % (where, (red, green, blue, alpha), want + (255,)))
    return faults


def main():
    directory = sys.argv[1]
    faults = []
    for argument in sys.argv[2:]:
        name, hex_colour = argument.split("=")
        colour = tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
        faults += ["%s: %s" % (name, fault) for fault in check(directory + "/" + name, colour)]
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


main()
