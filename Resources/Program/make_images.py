#!/usr/bin/env python3
"""Draws the program's own skin bitmaps and icons (run by hand; the files are kept in the tree). Sizes and
meanings are those the lists, headers, scroll bars and the folder dialog expect; the looks are plain."""
import struct

WHITE, BLACK, RED = (255, 255, 255), (0, 0, 0), (255, 0, 0)
FRAME, FACE, DARK, GREY = (150, 160, 170), (234, 234, 239), (90, 100, 110), (200, 200, 205)


def bmp(pixels):
    height, width = len(pixels), len(pixels[0])
    rows = b''
    for row in reversed(pixels):
        data = b''.join(bytes((b, g, r)) for r, g, b in row)
        rows += data + b'\0' * ((4 - len(data) % 4) % 4)
    header = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return struct.pack('<2sIHHI', b'BM', 54 + len(rows), 0, 0, 54) + header + rows


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def box(pixels, left, top, right, bottom, colour):
    for y in range(top, bottom):
        for x in range(left, right):
            pixels[y][x] = colour


def frame(pixels, left, top, right, bottom, colour):
    for x in range(left, right):
        pixels[top][x] = pixels[bottom - 1][x] = colour
    for y in range(top, bottom):
        pixels[y][left] = pixels[y][right - 1] = colour


def glyph(minus):
    pixels = canvas(14, 14, WHITE)
    frame(pixels, 2, 2, 11, 11, FRAME)
    box(pixels, 4, 6, 9, 7, BLACK)
    if not minus:
        box(pixels, 6, 4, 7, 9, BLACK)
    return pixels


def triangle(up):
    pixels = canvas(8, 8, RED)
    for row in range(4):
        y = 2 + row if up else 5 - row
        box(pixels, 3 - row, y, 5 + row, y + 1, DARK)
    return pixels


def arrow(size, direction):
    pixels = canvas(size, size, FACE)
    frame(pixels, 0, 0, size, size, FRAME)
    for step in range(4):
        if direction in ('up', 'down'):
            y = 7 + step if direction == 'up' else 10 - step
            box(pixels, 8 - step, y, 10 + step, y + 1, DARK)
        else:
            x = 7 + step if direction == 'left' else 10 - step
            box(pixels, x, 8 - step, x + 1, 10 + step, DARK)
    return pixels


def grip(width, height):
    pixels = canvas(width, height, GREY)
    for y in range(1, height, 2):
        box(pixels, 1, y, width - 1, y + 1, DARK)
    return pixels


def state_images():
    pixels = canvas(65, 13, WHITE)
    for index in range(1, 4):
        left = index * 13
        frame(pixels, left + 1, 1, left + 12, 12, DARK)
        if index in (1, 2):
            mark = BLACK if index == 1 else GREY
            for step in range(5):
                box(pixels, left + 3 + step, 6 + min(step, 2) - max(0, step - 2), left + 4 + step,
                    8 + min(step, 2) - max(0, step - 2), mark)
    for x in range(65 - 12, 65 - 1, 2):
        pixels[6][x] = GREY
    return pixels


def chest_categories():
    """The chest list's row images by category, 16 x 16 each on magenta (transparent): a system file (a grey
    page), a threat (a red diamond) and a file the user added (a green page)."""
    pixels = canvas(48, 16, (255, 0, 255))
    for index, colour in enumerate(((110, 120, 135), (200, 40, 40), (40, 150, 60))):
        left = index * 16
        if index == 1:
            for step in range(7):
                box(pixels, left + 8 - step, 1 + step, left + 8 + step, 2 + step, colour)
                box(pixels, left + 8 - step, 14 - step, left + 8 + step, 15 - step, colour)
        else:
            box(pixels, left + 3, 1, left + 13, 15, WHITE)
            frame(pixels, left + 3, 1, left + 13, 15, colour)
            for y in (4, 7, 10):
                box(pixels, left + 5, y, left + 11, y + 1, colour)
    return pixels


def icon(sizes, colour):
    pictures = []
    for size in sizes:
        rows = b''.join(bytes((colour[2], colour[1], colour[0], 255)) * size for _ in range(size))
        mask = b'\0' * (((size + 31) // 32) * 4 * size)
        pictures.append(struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0) + rows + mask)
    out = struct.pack('<HHH', 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for size, data in zip(sizes, pictures):
        out += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b''.join(pictures)


def drawn_icon(rows):
    """one 32-bit picture of a square of (r, g, b) or None for transparent, and its mask."""
    size = len(rows)
    data = b''.join(bytes((c[2], c[1], c[0], 255)) if c else b'\0\0\0\0' for row in reversed(rows) for c in row)
    mask = b'\0' * (((size + 31) // 32) * 4 * size)
    picture = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0) + data + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(picture), 22) + picture


def icon_of(pictures):
    """an icon file of several square pictures, each rows of (r, g, b) or None for transparent."""
    data = []
    for rows in pictures:
        size = len(rows)
        colours = b''.join(bytes((c[2], c[1], c[0], 255)) if c else b'\0\0\0\0' for row in reversed(rows) for c in row)
        mask = b'\0' * (((size + 31) // 32) * 4 * size)
        data.append(struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0) + colours + mask)
    out = struct.pack('<HHH', 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    for rows, picture in zip(pictures, data):
        out += struct.pack('<BBBBHHII', len(rows) % 256, len(rows) % 256, 0, 0, 1, 32, len(picture), offset)
        offset += len(picture)
    return out + b''.join(data)


def shield(size, body, mark, sweep=None):
    """the program's shield, as its window's blue caption shows it: a body with a darker edge, a white mark
    (a tick, an exclamation mark or a cross), and for the frames of the busy tray icon a light band sweeping
    across it (sweep from 0 to 1)."""
    rows = [[None] * size for _ in range(size)]
    edge = tuple(channel * 3 // 5 for channel in body)
    centre = (size - 1) / 2

    def half_width(y):
        v = (y + 0.5) / size
        return 0.44 * size if v < 0.5 else 0.44 * size * max(0.0, 1 - (v - 0.5) / 0.5)

    for y in range(size):
        for x in range(size):
            distance = abs(x - centre)
            if y >= size // 16 and distance <= half_width(y):
                inner = y >= size // 16 + max(1, size // 16) and distance <= half_width(y) - max(1, size // 16)
                colour = body if inner else edge
                if inner and sweep is not None and abs((x + y) / (2 * size) - sweep) < 0.08:
                    colour = tuple(min(255, channel + 90) for channel in body)
                rows[y][x] = colour
    white = (255, 255, 255)
    stroke = max(1, size // 10)

    def dot(x, y):
        for dy in range(stroke):
            for dx in range(stroke):
                if 0 <= int(y) + dy < size and 0 <= int(x) + dx < size:
                    rows[int(y) + dy][int(x) + dx] = white

    steps = size * 4
    if mark == 'tick':
        for i in range(steps):
            t = i / steps
            dot(size * (0.28 + 0.14 * t), size * (0.45 + 0.15 * t))
            dot(size * (0.42 + 0.26 * t), size * (0.60 - 0.30 * t))
    elif mark == 'exclamation':
        for i in range(steps):
            dot(centre - stroke / 2, size * (0.22 + 0.28 * i / steps))
        dot(centre - stroke / 2, size * 0.62)
    else:
        for i in range(steps):
            t = i / steps
            dot(size * (0.3 + 0.36 * t), size * (0.25 + 0.36 * t))
            dot(size * (0.66 - 0.36 * t), size * (0.25 + 0.36 * t))
    return rows


def shield_set(sizes, body, mark, sweep=None):
    return [shield(size, body, mark, sweep) for size in sizes]


def row_arrow(colour, left):
    """a 12 by 12 arrow pointing left or right."""
    rows = [[None] * 12 for _ in range(12)]
    for y in range(12):
        reach = 6 - abs(y - 5.5) + 0.5
        for x in range(12):
            tip = x if left else 11 - x
            if tip >= 6 - reach and (tip < 6 or 3 <= y <= 8):
                rows[y][x] = colour
    return rows


def key_mark_column(height):
    """the access-key mark's face, one pixel wide, stretched over each mark: light at the top, greyer below."""
    return [[(255 - 3 * y, 255 - 3 * y, 255 - 2 * y)] for y in range(height)]


def header_set(height, first):
    """separator, right edge, background, left edge: ids first .. first + 3."""
    separator = canvas(2, height, FACE)
    box(separator, 0, 3, 1, height - 3, FRAME)
    box(separator, 1, 3, 2, height - 3, WHITE)
    right = canvas(6, height, FACE)
    box(right, 5, 0, 6, height, FRAME)
    background = canvas(1, height, FACE)
    box(background, 0, height - 1, 1, height, FRAME)
    left = canvas(6, height, FACE)
    box(left, 0, 0, 1, height, FRAME)
    return {first: separator, first + 1: right, first + 2: background, first + 3: left}


def push_button(face, edge):
    """the sandbox list's end-process button, 100 x 24: a face a little lighter at the top, in a frame."""
    pixels = canvas(100, 24, face)
    for y in range(12):
        lighter = tuple(min(255, channel + (12 - y) * 3) for channel in face)
        box(pixels, 1, y, 99, y + 1, lighter)
    frame(pixels, 0, 0, 100, 24, edge)
    return pixels


bitmaps = {101: key_mark_column(16), 136: glyph(False), 141: glyph(True), 164: triangle(False), 165: triangle(True), 208: state_images(),
           209: chest_categories()}
bitmaps.update(header_set(34, 137))
bitmaps.update(header_set(24, 180))
# The end-process button: normal, pressed and under the pointer, in the main window's blue.
bitmaps.update({196: push_button((46, 88, 152), (29, 60, 110)), 197: push_button((29, 60, 110), (20, 42, 78)),
                198: push_button((58, 104, 176), (29, 60, 110))})
bitmaps.update({170: canvas(18, 18, FACE), 166: canvas(18, 18, FACE), 171: arrow(18, 'up'), 167: arrow(18, 'down'),
                172: arrow(18, 'left'), 173: arrow(18, 'right'), 192: canvas(18, 1, GREY), 193: canvas(18, 5, GREY),
                194: canvas(18, 5, GREY), 195: grip(8, 7), 188: canvas(1, 18, GREY), 189: canvas(5, 18, GREY),
                190: canvas(5, 18, GREY), 191: grip(7, 8)})
with open('Program.manifest', 'w') as manifest:
    manifest.write('# The program\'s own bitmaps and icons, packed as the program module (written by make_images.py).\n')
    for number, pixels in sorted(bitmaps.items()):
        open(f'images/{number}.bmp', 'wb').write(bmp(pixels))
        manifest.write(f'bitmap {number} images/{number}.bmp\n')
    open('images/161.ico', 'wb').write(icon((16, 32), (0, 110, 200)))
    manifest.write('icon 161 images/161.ico\n')
    # The VPN's tray icons: disconnected, connected and the three frames of its connecting animation.
    vpn_icons = {200: (120, 128, 140), 201: (40, 150, 60), 202: (230, 160, 30), 203: (240, 190, 60),
                 204: (250, 215, 110)}
    for number, colour in sorted(vpn_icons.items()):
        open(f'images/{number}.ico', 'wb').write(icon((16, 32), colour))
        manifest.write(f'icon {number} images/{number}.ico\n')
    # The program's icon and its tray icons: protected (with the frames of its busy animation, 145 to 160),
    # some protection not running and not protected, in the sizes a tray and a window manager ask for.
    blue, orange, red = (46, 88, 152), (225, 140, 20), (200, 40, 40)
    shields = {128: shield_set((16, 24, 32, 48), blue, 'tick'), 145: shield_set((16, 24, 32), blue, 'tick'),
               187: shield_set((16, 24, 32), orange, 'exclamation'), 186: shield_set((16, 24, 32), red, 'cross')}
    shields.update({number: shield_set((16, 24, 32), blue, 'tick', (number - 145) / 15) for number in range(146, 161)})
    for number, pictures in sorted(shields.items()):
        open(f'images/{number}.ico', 'wb').write(icon_of(pictures))
        manifest.write(f'icon {number} images/{number}.ico\n')
    # The connections list's rows: inbound, outbound and a process.
    square = [[None] * 12] + [[None] + [(240, 140, 20)] * 10 + [None] for _ in range(10)] + [[None] * 12]
    for number, rows in ((205, row_arrow((210, 30, 30), True)), (206, row_arrow((40, 160, 50), False)), (207, square)):
        open(f'images/{number}.ico', 'wb').write(drawn_icon(rows))
        manifest.write(f'icon {number} images/{number}.ico\n')
