#!/usr/bin/env python3
"""Draws QUORVANE's art: writes the SVG sources and renders the PNGs.

    python3 resources/make_art.py        (needs rsvg-convert: librsvg2-bin)
    python3 resources/make_art.py --pixels   (the pixel files alone, from the PNGs)

Writes, beside this script:
  icons/quorvane.svg     the program icon: a notepad with a padlock
  icons/login.svg        the login icon: a page carrying the words LOG IN / OUT
  icons/quorvane-16.svg, icons/login-16.svg   the same two drawn pixel by
                         pixel for 16 px, where the large drawing would blur
  icons/quorvane-N.png, icons/login-N.png   for N in 16, 32, 48, 64, 128
  toolbar/toolbar.svg    the toolbar strip: nine 16 x 15 images side by side
  toolbar/toolbar.png    144 x 15, transparent background
  toolbar/toolbar@2x.png 288 x 30, the same drawing for HiDPI screens
  icons/*.rgba           the window icons' PNGs (program 16, 32, 48; login 16
                         to 128) as raw RGBA pixels, so that no PNG is
                         decoded at start; a unit test checks them against
                         the PNGs
  toolbar/toolbar.rgba   toolbar.png as raw RGBA pixels, for the same reason

Only this tool is needed to remake the art; the build uses the committed PNGs.
All drawing here is the project's own: plain shapes and pixel maps.
"""

import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# A 16-colour palette, as the toolbar of a 16-colour desktop would use.
BLACK = "#000000"
DGREY = "#808080"
GREY = "#c0c0c0"
WHITE = "#ffffff"
NAVY = "#000080"
BLUE = "#0000ff"
TEAL = "#008080"
OLIVE = "#808000"
YELLOW = "#ffff00"
MAROON = "#800000"
RED = "#ff0000"
GREEN = "#00ff00"
# Beyond the 16 colours: used only in the icons, which are drawn smooth.
GOLD = "#e0b000"


def svg(width, height, body, view=None, crisp=False):
    view = view or f"0 0 {width} {height}"
    rendering = ' shape-rendering="crispEdges"' if crisp else ""
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="{view}"{rendering}>\n{body}</svg>\n'
    )


# ---------------------------------------------------------------------------
# Toolbar: each image is drawn in its own 16 x 15 cell, in the 16 colours
# above, on a transparent ground so the toolbar's own button face shows.
# Filled areas sit on whole pixels and one-pixel outlines on half pixels, and
# the strip is rendered without anti-aliasing, so both the 1x and the 2x
# render are sharp and hold only those colours.

PIXEL_COLOURS = {"K": BLACK, "D": DGREY, "G": GREY, "W": WHITE, "N": NAVY, "Y": YELLOW, "O": OLIVE,
                 "T": TEAL, "B": BLUE, "M": MAROON, "P": "#fffbe0", "A": GOLD}


def pixels(rows):
    """Rows of a pixel map ('.' is clear), one rect per run of one colour."""
    out = ""
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            ch = row[x]
            start = x
            while x < len(row) and row[x] == ch:
                x += 1
            if ch != ".":
                out += (f'<rect x="{start}" y="{y}" width="{x - start}" height="1" '
                        f'fill="{PIXEL_COLOURS[ch]}"/>')
    return out


def tb_new():
    return (
        f'<path d="M2.5,0.5 H9.5 L13.5,4.5 V14.5 H2.5 Z" fill="{WHITE}" stroke="{BLACK}"/>'
        f'<path d="M9.5,0.5 V4.5 H13.5" fill="{GREY}" stroke="{BLACK}"/>'
    )


def tb_open():
    return (
        # back of the folder with its tab
        f'<path d="M0.5,2.5 H4.5 L5.5,3.5 H11.5 V13.5 H0.5 Z" fill="{OLIVE}" stroke="{BLACK}"/>'
        # front flap, swung open
        f'<path d="M0.5,13.5 L3.5,7.5 H15.5 L12.5,13.5 Z" fill="{YELLOW}" stroke="{BLACK}"/>'
        # arrow: the folder opening
        f'<path d="M9.5,4.5 V1.5 H13.5" fill="none" stroke="{BLACK}"/>'
        f'<path d="M12,0 L15,1.5 L12,3 Z" fill="{BLACK}"/>'
    )


def tb_save():
    return (
        f'<path d="M1.5,0.5 H13.5 L14.5,1.5 V14.5 H1.5 Z" fill="{NAVY}" stroke="{BLACK}"/>'
        # metal shutter with its window
        f'<rect x="4" y="1" width="8" height="5" fill="{GREY}"/>'
        f'<rect x="9" y="2" width="2" height="3" fill="{NAVY}"/>'
        # label
        f'<rect x="3" y="8" width="10" height="6" fill="{WHITE}"/>'
        f'<path d="M4,10.5 H12 M4,12.5 H12" stroke="{DGREY}"/>'
    )


def tb_cut():
    return pixels([
        "...K........K...",
        "...KD......DK...",
        "....KD....DK....",
        ".....KD..DK.....",
        "......KDDK......",
        ".......KK.......",
        "......KDDK......",
        ".....NN..NN.....",
        "..NNNN....NNNN..",
        ".NN..NN..NN..NN.",
        ".N....N..N....N.",
        ".N....N..N....N.",
        ".NN..NN..NN..NN.",
        "..NNNN....NNNN..",
    ])


def page(x, y, w, h, lines):
    """A page with a dog-ear and `lines` lines of text."""
    d = f"M{x + .5},{y + .5} H{x + w - 3.5} L{x + w - .5},{y + 3.5} V{y + h - .5} H{x + .5} Z"
    out = f'<path d="{d}" fill="{WHITE}" stroke="{BLACK}"/>'
    out += f'<path d="M{x + w - 3.5},{y + .5} V{y + 3.5} H{x + w - .5}" fill="none" stroke="{BLACK}"/>'
    for i in range(lines):
        ly = y + 3.5 + 2 * i
        right = x + w - (5 if i == 0 else 2)
        out += f'<path d="M{x + 2},{ly} H{right}" stroke="{NAVY}"/>'
    return out


def tb_copy():
    return page(0, 0, 9, 11, 4) + page(6, 4, 10, 11, 5)


def tb_paste():
    return (
        # board
        f'<rect x="0.5" y="1.5" width="11" height="13" fill="{MAROON}" stroke="{BLACK}"/>'
        # clip
        f'<rect x="3.5" y="0.5" width="5" height="3" fill="{GREY}" stroke="{BLACK}"/>'
        + page(6, 5, 10, 10, 4)
    )


def tb_print():
    return (
        # paper going in
        f'<rect x="3.5" y="0.5" width="8" height="6" fill="{WHITE}" stroke="{BLACK}"/>'
        f'<path d="M5,2.5 H10 M5,4.5 H10" stroke="{DGREY}"/>'
        # body
        f'<path d="M0.5,6.5 H15.5 V12.5 H0.5 Z" fill="{GREY}" stroke="{BLACK}"/>'
        f'<path d="M1,7.5 H15" stroke="{WHITE}"/>'
        f'<rect x="12" y="9" width="2" height="1" fill="{GREEN}"/>'
        # paper coming out
        f'<path d="M3.5,10.5 H12.5 V14.5 H3.5 Z" fill="{WHITE}" stroke="{BLACK}"/>'
        f'<path d="M5,12.5 H11" stroke="{BLACK}"/>'
    )


def tb_help():
    # A bold question mark of whole pixels, so it stays sharp at 15 px.
    return pixels([
        "",
        ".....NNNNN......",
        "....NNNNNNN.....",
        "...NNN...NNN....",
        "...NNN...NNN....",
        ".........NNN....",
        "........NNN.....",
        ".......NNN......",
        "......NNN.......",
        "......NNN.......",
        "......NNN.......",
        "",
        "......NNN.......",
        "......NNN.......",
    ])


def tb_key():
    return pixels([
        "",
        "",
        "",
        ".KKKKK..........",
        "KYYYYYK.........",
        "KYWYYYYKKKKKKKKK",
        "KYYKKYYYYYYYYYYK",
        "KYYKKYOOOOOOOOOK",
        "KYOOOOOKKKOOKOOK",
        ".KKKKK...KOOKOOK",
        ".........KKKKOOK",
        "............KKKK",
    ])


TOOLBAR = [tb_new, tb_open, tb_save, tb_cut, tb_copy, tb_paste, tb_print, tb_help, tb_key]


def toolbar_svg():
    body = ""
    for i, draw in enumerate(TOOLBAR):
        body += f'  <g transform="translate({16 * i},0)">{draw()}</g>\n'
    return svg(144, 15, body, crisp=True)


# ---------------------------------------------------------------------------
# Icons, drawn on a 128 x 128 canvas.

def notepad_with_padlock():
    out = ""
    # pad: paper with a shadow edge and ruled lines
    out += f'<rect x="18" y="14" width="80" height="104" rx="4" fill="{DGREY}"/>'
    out += f'<rect x="14" y="10" width="80" height="104" rx="4" fill="#fffbe0" stroke="{BLACK}" stroke-width="4"/>'
    out += f'<rect x="14" y="10" width="80" height="18" fill="{TEAL}" stroke="{BLACK}" stroke-width="4"/>'
    for x in (26, 40, 54, 68, 82):
        out += f'<rect x="{x - 3}" y="2" width="6" height="18" rx="3" fill="{GREY}" stroke="{BLACK}" stroke-width="2.5"/>'
    for y in (44, 58, 72, 86, 100):
        out += f'<path d="M24,{y} H84" stroke="{BLUE}" stroke-width="4" stroke-linecap="round"/>'
    # padlock, lower right
    out += f'<path d="M78,78 V66 A16,16 0 0 1 110,66 V78" fill="none" stroke="{BLACK}" stroke-width="14"/>'
    out += f'<path d="M78,78 V66 A16,16 0 0 1 110,66 V78" fill="none" stroke="{GREY}" stroke-width="7"/>'
    out += f'<rect x="66" y="76" width="56" height="44" rx="5" fill="{GOLD}" stroke="{BLACK}" stroke-width="4"/>'
    out += f'<circle cx="94" cy="93" r="6" fill="{BLACK}"/>'
    out += f'<path d="M94,94 V108" stroke="{BLACK}" stroke-width="6" stroke-linecap="round"/>'
    return svg(128, 128, out)


# Block letters drawn as strokes in a 10 x 18 box, so the icon needs no font.
LETTERS = {
    "L": "M0,0 V18 H10",
    "O": "M5,0 Q10,0 10,5 V13 Q10,18 5,18 Q0,18 0,13 V5 Q0,0 5,0 Z",
    "G": "M10,4 Q10,0 5,0 Q0,0 0,5 V13 Q0,18 5,18 Q10,18 10,13 V10 H5",
    "I": "M5,0 V18 M2,0 H8 M2,18 H8",
    "N": "M0,18 V0 L10,18 V0",
    "U": "M0,0 V13 Q0,18 5,18 Q10,18 10,13 V0",
    "T": "M0,0 H10 M5,0 V18",
    "/": "M9,0 L1,18",
}


def word(text, x, y, colour):
    out = ""
    for ch in text:
        if ch != " ":
            out += (f'<path transform="translate({x},{y})" d="{LETTERS[ch]}" fill="none" '
                    f'stroke="{colour}" stroke-width="3.4" stroke-linecap="round" stroke-linejoin="round"/>')
        x += 13
    return out


def login_page():
    out = ""
    out += f'<path d="M24,10 H90 L112,32 V122 H24 Z" fill="{DGREY}" transform="translate(4,4)"/>'
    out += f'<path d="M20,6 H86 L108,28 V118 H20 Z" fill="{WHITE}" stroke="{BLACK}" stroke-width="4" stroke-linejoin="round"/>'
    out += f'<path d="M86,6 V28 H108" fill="{GREY}" stroke="{BLACK}" stroke-width="4" stroke-linejoin="round"/>'
    out += word("LOG IN", 27, 40, NAVY)
    out += word("/", 59, 68, BLACK)
    out += word("OUT", 46, 94, MAROON)
    return svg(128, 128, out)


# The 16 px icons are drawn pixel by pixel: the large drawing scaled down to
# 16 px is a blur.
NOTEPAD_16 = [
    "..K.K.K.K.......",
    ".KKKKKKKKKK.....",
    ".KTTTTTTTTKD....",
    ".KKKKKKKKKKD....",
    ".KPPPPPPPPKD....",
    ".KPBBBBBBPKD....",
    ".KPPPPPPPPKKKK..",
    ".KPBBBBBBKDDDDK.",
    ".KPPPPPPPKDKKDK.",
    ".KPBBBBBBKDKKDK.",
    ".KPPPPPPKKKKKKKK",
    ".KPBBBBBKAAAAAAK",
    ".KPPPPPPKAAKKAAK",
    ".KPBBBBBKAAKKAAK",
    ".KPPPPPPKAAAAAAK",
    ".KKKKKKKKKKKKKKK",
]

# At 16 px the page carries LOG over OUT, the most its letters can hold.
LOGIN_16 = [
    "KKKKKKKKKKKK....",
    "KWWWWWWWWWWKK...",
    "KWWWWWWWWWWKGK..",
    "KWWWWWWWWWWKKKKD",
    "KWNWWWNNNWNNNWKD",
    "KWNWWWNWNWNWWWKD",
    "KWNWWWNWNWNWNWKD",
    "KWNWWWNWNWNWNWKD",
    "KWNNNWNNNWNNNWKD",
    "KWWWWWWWWWWWWWKD",
    "KWMMMWMWMWMMMWKD",
    "KWMWMWMWMWWMWWKD",
    "KWMWMWMWMWWMWWKD",
    "KWMMMWMMMWWMWWKD",
    "KKKKKKKKKKKKKKKD",
    ".DDDDDDDDDDDDDDD",
]


# ---------------------------------------------------------------------------

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def render(src, dst, width, height):
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", dst, src], check=True)


# ---------------------------------------------------------------------------
# The window icons as pixels compiled into the program: Qt would decode each
# PNG at every start to hand the window manager its sizes.

# (array name, PNG base name, sizes): the sizes each window icon carries.
WINDOW_ICONS = (("quorvane", (16, 32, 48)),
                ("login", (16, 32, 48, 64, 128)))


def read_png_argb(path):
    """The pixels of an 8-bit RGBA, non-interlaced PNG as 0xAARRGGBB words."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: only 8-bit RGBA, non-interlaced PNGs are read")
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xff
            elif kind == 2:
                line[i] = (line[i] + b) & 0xff
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xff
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xff
            elif kind != 0:
                raise ValueError(f"{path}: unknown filter {kind}")
        rows.append(line)
        prev = line
    words = []
    for line in rows:
        for x in range(width):
            r, g, b, a = line[4 * x:4 * x + 4]
            words.append((a << 24) | (r << 16) | (g << 8) | b)
    return width, height, words


def write_pixels(png, size, rgba):
    """The pixels of the PNG at path png, which must be size (width, height),
    as bytes R, G, B, A (QImage's RGBA8888, not premultiplied), rows top to
    bottom, nothing else, to the file at path rgba."""
    width, height, words = read_png_argb(png)
    if (width, height) != size:
        raise ValueError(f"{os.path.basename(png)} is {width} x {height}")
    data = bytearray()
    for w in words:
        data += bytes(((w >> 16) & 0xff, (w >> 8) & 0xff, w & 0xff, w >> 24))
    with open(rgba, "wb") as f:
        f.write(data)


def write_icon_pixels():
    """Each window icon size as icons/BASE-N.rgba, and the toolbar strip,
    which the frame makes its buttons from at every start, as
    toolbar/toolbar.rgba; quorvane.qrc stores them uncompressed."""
    icons = os.path.join(HERE, "icons")
    for base, sizes in WINDOW_ICONS:
        for size in sizes:
            write_pixels(os.path.join(icons, f"{base}-{size}.png"), (size, size),
                         os.path.join(icons, f"{base}-{size}.rgba"))
    toolbar = os.path.join(HERE, "toolbar")
    write_pixels(os.path.join(toolbar, "toolbar.png"), (144, 15),
                 os.path.join(toolbar, "toolbar.rgba"))


def main():
    if sys.argv[1:] == ["--pixels"]:
        write_icon_pixels()
        return 0
    icons = os.path.join(HERE, "icons")
    toolbar = os.path.join(HERE, "toolbar")
    for name, text, small in (("quorvane", notepad_with_padlock(), NOTEPAD_16),
                              ("login", login_page(), LOGIN_16)):
        src = os.path.join(icons, name + ".svg")
        write(src, text)
        for size in (32, 48, 64, 128):
            render(src, os.path.join(icons, f"{name}-{size}.png"), size, size)
        src16 = os.path.join(icons, name + "-16.svg")
        write(src16, svg(16, 16, pixels(small), crisp=True))
        render(src16, os.path.join(icons, f"{name}-16.png"), 16, 16)
    src = os.path.join(toolbar, "toolbar.svg")
    write(src, toolbar_svg())
    render(src, os.path.join(toolbar, "toolbar.png"), 144, 15)
    render(src, os.path.join(toolbar, "toolbar@2x.png"), 288, 30)
    write_icon_pixels()
    return 0


if __name__ == "__main__":
    sys.exit(main())
