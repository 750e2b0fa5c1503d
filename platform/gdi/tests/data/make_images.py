#!/usr/bin/env python3
"""Writes the image fixtures of the drawing layer's tests (run by hand; the files are kept in the tree)."""
import struct
import zlib


def dib_header(width, height, bits, colors=0):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, 0, 2835, 2835, colors, 0)


def rows_24(pixels, width):
    """pixels: top row first, (r, g, b); rows stored bottom-up, padded to 4 bytes."""
    out = b''
    for row in reversed(pixels):
        data = b''.join(bytes((b, g, r)) for r, g, b in row)
        out += data + b'\0' * ((4 - len(data) % 4) % 4)
    return out


def rows_32(pixels):
    return b''.join(b''.join(bytes((b, g, r, a)) for r, g, b, a in row) for row in reversed(pixels))


def and_mask(width, height, transparent):
    stride = ((width + 31) // 32) * 4
    out = b''
    for y in reversed(range(height)):
        bits = bytearray(stride)
        for x in range(width):
            if transparent(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def bmp_file(width, height, pixels):
    body = dib_header(width, height, 24) + rows_24(pixels, width)
    return struct.pack('<2sIHHI', b'BM', 14 + len(body), 0, 0, 54) + body


def png_file(width, height, rgb):
    raw = b''.join(b'\0' + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b'')


def icon_picture_32(size, rgba):
    pixels = [[rgba] * size for _ in range(size)]
    return dib_header(size, 2 * size, 32) + rows_32(pixels) + and_mask(size, size, lambda x, y: False)


def icon_picture_24(size, rgb, transparent):
    pixels = [[rgb] * size for _ in range(size)]
    return dib_header(size, 2 * size, 24) + rows_24(pixels, size) + and_mask(size, size, transparent)


def icon_file(kind, entries):
    """entries: (size, picture bytes, planes-or-hotspot-x, bits-or-hotspot-y)"""
    out = struct.pack('<HHH', 0, kind, len(entries))
    offset = 6 + 16 * len(entries)
    for size, data, first, second in entries:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, first, second, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, data, _, _ in entries)


red, blue, green, white = (255, 0, 0), (0, 0, 255), (0, 160, 0), (255, 255, 255)
write = lambda name, data: open(name, 'wb').write(data)
write('twocolours.bmp', bmp_file(4, 2, [[red] * 4, [blue] * 4]))
write('twocolours-truncated.bmp', bmp_file(4, 2, [[red] * 4, [blue] * 4])[:60])
palette = bytes((0, 0, 255, 0, 0, 160, 0, 0))  # red, green (blue, green, red, reserved)
write('headerless.dib', dib_header(2, 2, 8, 2) + palette + bytes((0, 1, 0, 0, 1, 0, 0, 0)))
write('green.png', png_file(3, 3, green))
write('app.ico', icon_file(1, [(16, icon_picture_32(16, red + (255,)), 1, 32),
                               (32, icon_picture_24(32, blue, lambda x, y: x == 0 and y == 0), 1, 24)]))
write('pointer.cur', icon_file(2, [(32, icon_picture_32(32, green + (255,)), 5, 7)]))
strip = [[white] * 12 for _ in range(4)]
for image, colour in enumerate((red, green, blue)):
    strip[1][image * 4 + 1] = colour
write('strip.bmp', bmp_file(12, 4, strip))
