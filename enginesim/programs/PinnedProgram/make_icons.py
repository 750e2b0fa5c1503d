#!/usr/bin/env python3
"""Draws the icon files the safe-browsing desktop shows for its pinned programs (run by hand; the files are kept in
the tree): calc.ico and notepad.ico here, SandmoorBrowser.ico beside the safe browser's stand-in. Each holds a 48-
and a 16-pixel picture, 32-bit with alpha, drawn four times larger and scaled down so that edges are smooth."""
import math
import os
import struct

SCALE = 4
HERE = os.path.dirname(os.path.abspath(__file__))


def rounded(left, top, right, bottom, radius):
    def inside(x, y):
        if not (left <= x <= right and top <= y <= bottom):
            return False
        cx = min(max(x, left + radius), right - radius)
        cy = min(max(y, top + radius), bottom - radius)
        return math.hypot(x - cx, y - cy) <= radius
    return inside


def rect(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) <= radius


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) <= width / 2


def ellipse_ring(cx, cy, rx, ry, width):
    def inside(x, y):
        if rx <= 0:
            return abs(x - cx) <= width / 2 and abs(y - cy) <= ry
        value = math.hypot((x - cx) / rx, (y - cy) / ry)
        return abs(value - 1) * min(rx, ry) <= width / 2
    return inside


def calculator():
    layers = [(rounded(8, 2, 40, 46, 4), (0x3C, 0x46, 0x50)), (rect(12, 6, 36, 16), (0xCF, 0xE8, 0xC8))]
    for row in range(3):
        for column in range(3):
            left, top = 12 + column * 9, 20 + row * 8.5
            colour = (0xF0, 0x8A, 0x24) if (row, column) == (2, 2) else (0xE6, 0xE9, 0xEE)
            layers.append((rounded(left, top, left + 6, top + 5.5, 1), colour))
    return layers


def notepad():
    layers = [(rect(9, 5, 39, 45), (0xFB, 0xFB, 0xF7)), (rect(9, 5, 39, 11), (0x4C, 0x72, 0xB0))]
    for line in range(6):
        y = 17 + line * 4.5
        layers.append((rect(13, y, 35, y + 1), (0x7A, 0xA6, 0xD8)))
    for ring_x in (15, 22, 29):
        layers.append((ring(ring_x, 5, 2.5, 1.6), (0x44, 0x44, 0x44)))
    return layers


def browser():
    return [(disc(24, 24, 20), (0x2F, 0x7B, 0xD6)), (ring(24, 24, 20, 2), (0x1D, 0x3C, 0x6E)),
            (ellipse_ring(24, 24, 9, 19.5, 1.8), (0xFF, 0xFF, 0xFF)), (rect(4.5, 23, 43.5, 25), (0xFF, 0xFF, 0xFF)),
            (rect(8, 13.5, 40, 15.2), (0xFF, 0xFF, 0xFF)), (rect(8, 32.8, 40, 34.5), (0xFF, 0xFF, 0xFF)),
            (rect(23, 4.5, 25, 43.5), (0xFF, 0xFF, 0xFF))]


def picture(layers, size):
    """Rows of BGRA pixels, bottom row first, of the 48-unit drawing at `size` pixels."""
    rows = []
    unit = 48 / size
    for py in reversed(range(size)):
        row = bytearray()
        for px in range(size):
            red = green = blue = alpha = 0.0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    x = (px + (sx + 0.5) / SCALE) * unit
                    y = (py + (sy + 0.5) / SCALE) * unit
                    colour = None
                    for inside, fill in layers:
                        if inside(x, y):
                            colour = fill
                    if colour:
                        red, green, blue, alpha = red + colour[0], green + colour[1], blue + colour[2], alpha + 1
            samples = SCALE * SCALE
            if alpha:
                row += bytes((round(blue / alpha), round(green / alpha), round(red / alpha), round(255 * alpha / samples)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def icon_file(layers, sizes=(48, 16)):
    images = []
    for size in sizes:
        mask_row = ((size + 31) // 32) * 4
        header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, size * size * 4, 0, 0, 0, 0)
        images.append(header + b''.join(picture(layers, size)) + bytes(mask_row * size))
    data = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        data += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return data + b''.join(images)


def main():
    targets = [(os.path.join(HERE, 'calc.ico'), calculator()), (os.path.join(HERE, 'notepad.ico'), notepad()),
               (os.path.join(HERE, '..', 'SandmoorBrowser', 'SandmoorBrowser.ico'), browser())]
    for path, layers in targets:
        with open(path, 'wb') as out:
            out.write(icon_file(layers))


if __name__ == '__main__':
    main()
