#!/usr/bin/env python3
"""Draws the home page's tile icons and the message box's icons (run by hand; the files are kept in the tree
under html/img_contents/). Each is 32 pixels square, drawn four times larger and scaled down so its edges are
smooth: a tile icon is a white figure on a clear ground for the tiles' blue; a message box icon is a coloured
sign whose figure is cut out, so the dialog's own ground shows through it."""
import math
import os
import struct
import zlib

SIZE, SCALE = 32, 4
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, 'html', 'img_contents')


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2
    return inside


def ring(cx, cy, radius, width, gap=None):
    def inside(x, y):
        if abs(math.hypot(x - cx, y - cy) - radius) > width / 2:
            return False
        if gap is None:
            return True
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return not gap[0] <= angle <= gap[1]
    return inside


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) <= radius


def rect(left, top, right, bottom):
    return lambda x, y: left <= x <= right and top <= y <= bottom


def frame(left, top, right, bottom, width):
    outer, inner = rect(left, top, right, bottom), rect(left + width, top + width, right - width, bottom - width)
    return lambda x, y: outer(x, y) and not inner(x, y)


def polygon(*points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def without(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


ICONS = {
    'smart_scan': [ring(13, 13, 8, 3.5), segment(19, 19, 27, 27, 4.5)],
    'browser_cleanup': [segment(26, 4, 17, 16, 3),
                        polygon((12, 13), (22, 20), (16, 29), (5, 29), (4, 24))],
    'home_network': [without(polygon((16, 4), (29, 15), (25, 15), (25, 28), (7, 28), (7, 15), (3, 15)),
                             rect(13, 19, 19, 29))],
    'safe_browsing': [without(polygon((16, 3), (28, 8), (27, 18), (16, 29), (5, 18), (4, 8)),
                              polygon((16, 8), (23, 11), (22, 17), (16, 24)))],
    'private_connection': [rect(7, 14, 25, 28), ring(16, 14, 6, 3, gap=(0, 180))],
    'update': [ring(16, 16, 10, 3.5, gap=(300, 360)), polygon((27, 6), (27, 16), (18, 13))],
    'virus_chest': [frame(5, 12, 27, 28, 3), rect(3, 7, 29, 12), rect(13, 15, 19, 19)],
    'scan_logs': [frame(7, 3, 25, 29, 2.5), rect(11, 9, 21, 11), rect(11, 14, 21, 16), rect(11, 19, 18, 21)],
    'mobile_security': [frame(9, 3, 23, 29, 2.5), rect(9, 23, 23, 24), disc(16, 26.5, 1.5)],
    'cleanup_service': [polygon((19, 2), (7, 18), (15, 18), (12, 30), (25, 12), (17, 12))],
    'add_tile': [rect(14, 6, 18, 26), rect(6, 14, 26, 18)],
}

WHITE, RED, ORANGE, BLUE = (255, 255, 255), (217, 69, 61), (240, 160, 32), (47, 127, 208)

MESSAGE_ICONS = {
    'message_error': (RED, [without(disc(16, 16, 15), union(segment(11, 11, 21, 21, 3.5),
                                                            segment(21, 11, 11, 21, 3.5)))]),
    'message_warning': (ORANGE, [without(polygon((16, 2), (31, 29), (1, 29)),
                                         union(rect(14.5, 10, 17.5, 20), disc(16, 24.5, 1.9)))]),
    'message_info': (BLUE, [without(disc(16, 16, 15), union(disc(16, 9, 2), rect(14.5, 13, 17.5, 24)))]),
    'message_question': (BLUE, [without(disc(16, 16, 15),
                                        union(ring(16, 12, 4.5, 3, gap=(95, 195)), segment(16, 16, 16, 19, 3),
                                              disc(16, 23.5, 1.9)))]),
}


def coverage(shapes):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            hits = 0
            for sy in range(SCALE):
                for sx in range(SCALE):
                    px, py = x + (sx + 0.5) / SCALE, y + (sy + 0.5) / SCALE
                    hits += any(shape(px, py) for shape in shapes)
            row.append(round(255 * hits / (SCALE * SCALE)))
        rows.append(row)
    return rows


def png(alpha, colour=WHITE):
    raw = b''.join(b'\0' + b''.join(bytes((*colour, a)) for a in row) for row in alpha)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    header = struct.pack('>IIBBBBB', SIZE, SIZE, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


if __name__ == '__main__':
    os.makedirs(OUT, exist_ok=True)
    for name, shapes in ICONS.items():
        with open(os.path.join(OUT, name + '.png'), 'wb') as file:
            file.write(png(coverage(shapes)))
    for name, (colour, shapes) in MESSAGE_ICONS.items():
        with open(os.path.join(OUT, name + '.png'), 'wb') as file:
            file.write(png(coverage(shapes), colour))
