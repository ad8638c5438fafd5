#!/usr/bin/env python3
"""Writes Tavinel's icons and busy animation as SVG text, and renders the PNG sizes.

Usage: python3 resources/tools/make_icons.py [--renderer PATH] [--sheet OUT.png]

The SVG files are written straight away. The PNG files (application icon sizes, list icons) are
rendered by the project's own tavinel_render_icons program, so they look exactly as Qt draws the
SVG; give its path with --renderer (default: build/bin/tavinel_render_icons). --sheet also writes a
contact sheet of every icon at 16, 24 and 48 pixels, on a light and on a dark background.

Only the standard library is used. Every drawing uses plain SVG Tiny shapes (no filters, masks or
clip paths) so Qt's SVG renderer draws it faithfully.
"""

import argparse
import math
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.dirname(HERE)
TOP = os.path.dirname(RES)

# One palette for every icon.
INK = "#2f3b46"          # outlines
PAPER = "#fbfcfd"
BLUE = "#2b6cb0"
BLUE_DARK = "#1c4a80"
BLUE_LIGHT = "#5aa0e6"
GREEN = "#2e9e44"
GREEN_DARK = "#1b6e2d"
RED = "#d32f2f"
RED_DARK = "#8e1b1b"
AMBER = "#f2b636"
AMBER_DARK = "#a8730f"
LEATHER = "#9a6330"
LEATHER_DARK = "#5e3a17"
GREY = "#8a949e"
GREY_DARK = "#55606b"

SW = 1.5  # outline width in a 24 box: one pixel at 16 px


def f(v):
    """Shortest fixed text of a coordinate."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def svg(size, body, defs=""):
    head = ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!-- Made by resources/tools/make_icons.py; edit the script, not this file. -->\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            % (size, size, size, size))
    if defs:
        head += "<defs>\n" + defs + "</defs>\n"
    return head + body + "</svg>\n"


def attrs(fill=None, stroke=None, width=None, extra=""):
    out = ' fill="%s"' % (fill or "none")
    if stroke:
        out += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (
            stroke, f(width if width is not None else SW))
    return out + extra


def rect(x, y, w, h, r=0, **kw):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"%s/>\n' % (
        f(x), f(y), f(w), f(h), f(r), attrs(**kw))


def circle(cx, cy, r, **kw):
    return '<circle cx="%s" cy="%s" r="%s"%s/>\n' % (f(cx), f(cy), f(r), attrs(**kw))


def ellipse(cx, cy, rx, ry, **kw):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>\n' % (f(cx), f(cy), f(rx), f(ry), attrs(**kw))


def line(x1, y1, x2, y2, **kw):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s"%s/>\n' % (f(x1), f(y1), f(x2), f(y2), attrs(**kw))


def poly(points, closed=True, **kw):
    tag = "polygon" if closed else "polyline"
    pts = " ".join("%s,%s" % (f(x), f(y)) for x, y in points)
    return '<%s points="%s"%s/>\n' % (tag, pts, attrs(**kw))


def path(d, **kw):
    return '<path d="%s"%s/>\n' % (d, attrs(**kw))


def group(body, transform):
    return '<g transform="%s">\n%s</g>\n' % (transform, body)


def linear_gradient(gid, x1, y1, x2, y2, stops):
    out = ('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">\n'
           % (gid, f(x1), f(y1), f(x2), f(y2)))
    for offset, colour in stops:
        out += '<stop offset="%s" stop-color="%s"/>\n' % (f(offset), colour)
    return out + "</linearGradient>\n"


# --- Glyphs of the four kinds of window (24 box) -------------------------------------------------

def briefcase():
    return (path("M9 7.5V5.5a1.5 1.5 0 0 1 1.5-1.5h3A1.5 1.5 0 0 1 15 5.5V7.5", stroke=LEATHER_DARK, width=1.8)
            + rect(2.75, 7.5, 18.5, 13, 2, fill=LEATHER, stroke=LEATHER_DARK)
            + line(3, 12.5, 21, 12.5, stroke=LEATHER_DARK, width=1.2)
            + rect(10, 11, 4, 3.5, 0.8, fill=AMBER, stroke=AMBER_DARK, width=1))


def chart_screen():
    return (rect(2.75, 3.75, 18.5, 15, 1.8, fill=PAPER, stroke=INK)
            + line(5.5, 8, 18.5, 8, stroke="#d5dde5", width=1)
            + line(5.5, 12, 18.5, 12, stroke="#d5dde5", width=1)
            + poly([(5, 16), (9, 11.5), (12, 13.5), (18.5, 6.5)], closed=False, stroke=GREEN, width=2.2)
            + poly([(19.2, 5.6), (19.2, 9.4), (15.6, 6.2)], fill=GREEN, stroke=GREEN, width=0.8)
            + line(9, 21, 15, 21, stroke=INK, width=1.8)
            + line(12, 18.75, 12, 21, stroke=INK, width=1.8))


def clock():
    ticks = ""
    for k in range(12):
        a = math.radians(k * 30)
        r1, r2 = (6.2, 7.6) if k % 3 == 0 else (6.9, 7.6)
        ticks += line(12 + r1 * math.sin(a), 12 - r1 * math.cos(a), 12 + r2 * math.sin(a),
                      12 - r2 * math.cos(a), stroke=GREY_DARK, width=1 if k % 3 == 0 else 0.7)
    return (circle(12, 12, 9.25, fill=PAPER, stroke=INK)
            + ticks
            + line(12, 12, 12, 6.5, stroke=INK, width=1.8)
            + line(12, 12, 15.8, 13.8, stroke=BLUE, width=1.8)
            + circle(12, 12, 1.1, fill=INK))


def globe_defs(gid, cx, cy, r):
    return linear_gradient(gid, cx - r, cy - r, cx + r, cy + r, [(0, BLUE_LIGHT), (1, BLUE_DARK)])


def globe(gid, cx=12, cy=12, r=9.25, phase=0.0, outline=SW):
    """A globe whose meridians are turned by phase degrees (the busy animation turns it)."""
    grid = "#d9ecff"
    body = circle(cx, cy, r, fill="url(#%s)" % gid)
    body += line(cx - r, cy, cx + r, cy, stroke=grid, width=outline * 0.7)
    lat = math.radians(38)
    for sign in (-1, 1):
        y = cy + sign * r * math.sin(lat)
        half = r * math.cos(lat)
        body += line(cx - half, y, cx + half, y, stroke=grid, width=outline * 0.55)
    for k in range(4):
        lon = math.radians(phase + k * 45.0)
        # Longitudes repeat every 180 degrees on the visible face; fold into (-90, 90].
        while lon > math.pi / 2:
            lon -= math.pi
        while lon <= -math.pi / 2:
            lon += math.pi
        rx = r * abs(math.sin(lon))
        if rx < 0.05:
            body += line(cx, cy - r, cx, cy + r, stroke=grid, width=outline * 0.7)
        else:
            sweep = 1 if math.sin(lon) > 0 else 0
            body += path("M%s %s A%s %s 0 0 %d %s %s" % (f(cx), f(cy - r), f(rx), f(r), sweep, f(cx),
                                                          f(cy + r)), stroke=grid, width=outline * 0.7)
    body += ellipse(cx - r * 0.38, cy - r * 0.45, r * 0.32, r * 0.18, fill="#ffffff",
                    extra=' fill-opacity="0.28"')
    body += circle(cx, cy, r, stroke=BLUE_DARK, width=outline)
    return body


def envelope():
    return (rect(5, 12, 38, 26, 3, fill=PAPER, stroke=INK, width=2.5)
            + poly([(6.5, 14), (24, 27), (41.5, 14)], closed=False, stroke=INK, width=2.5)
            + poly([(6.5, 36.5), (18.5, 24.5)], closed=False, stroke=GREY, width=2)
            + poly([(41.5, 36.5), (29.5, 24.5)], closed=False, stroke=GREY, width=2))


# --- Badges for the New and Open buttons ----------------------------------------------------------

def badge_new():
    return (circle(17.7, 17.7, 6.1, fill=GREEN, stroke="#ffffff", width=1.2)
            + line(17.7, 14.4, 17.7, 21, stroke="#ffffff", width=2.3)
            + line(14.4, 17.7, 21, 17.7, stroke="#ffffff", width=2.3))


def badge_open():
    back = "M12.6 14.2h3.4l1.3 1.3h5.1v7H12.6z"
    front = "M12.6 22.5l1.6-5h9.6l-1.6 5z"
    return (path(back, fill=AMBER_DARK, stroke="#ffffff", width=2.2)
            + path(front, fill=AMBER, stroke="#ffffff", width=2.2)
            + path(back, fill=AMBER_DARK, stroke=AMBER_DARK, width=0.8)
            + path(front, fill=AMBER, stroke=AMBER_DARK, width=0.8))


def with_badge(glyph, badge):
    # The glyph shrinks towards the top left so the badge keeps a clear corner.
    return group(glyph, "scale(0.82)") + badge


# --- Tool bar ------------------------------------------------------------------------------------

def arrow(direction):
    pts = [(2.5, 12), (11, 3.8), (11, 8.6), (21, 8.6), (21, 15.4), (11, 15.4), (11, 20.2)]
    if direction > 0:
        pts = [(24 - x, y) for x, y in pts]
    return poly(pts, fill=BLUE, stroke=BLUE_DARK)


def stop_sign():
    pts = []
    for k in range(8):
        a = math.radians(22.5 + k * 45)
        pts.append((12 + 9.6 * math.cos(a), 12 + 9.6 * math.sin(a)))
    return (poly(pts, fill=RED, stroke=RED_DARK)
            + line(8.5, 8.5, 15.5, 15.5, stroke="#ffffff", width=2.6)
            + line(15.5, 8.5, 8.5, 15.5, stroke="#ffffff", width=2.6))


def refresh_arrow():
    r = 7.2
    start, end = math.radians(-60), math.radians(215)  # clockwise from upper right round to the left

    def at(a):
        return 12 + r * math.cos(a), 12 + r * math.sin(a)

    sx, sy = at(start)
    ex, ey = at(end)
    d = "M%s %s A%s %s 0 1 1 %s %s" % (f(sx), f(sy), f(r), f(r), f(ex), f(ey))
    # Arrow head at the start, pointing along the anticlockwise tangent.
    tx, ty = math.sin(start), -math.cos(start)
    nx, ny = math.cos(start), math.sin(start)
    tip = (sx + tx * 4.2, sy + ty * 4.2)
    head = [tip, (sx + nx * 3.6, sy + ny * 3.6), (sx - nx * 3.6, sy - ny * 3.6)]
    return (path(d, stroke=GREEN_DARK, width=4.6) + path(d, stroke=GREEN, width=2.6)
            + poly(head, fill=GREEN, stroke=GREEN_DARK, width=1.1))


def magnifier():
    return (line(14.6, 14.6, 20.8, 20.8, stroke=LEATHER_DARK, width=4)
            + line(14.6, 14.6, 20.8, 20.8, stroke=LEATHER, width=2)
            + circle(10, 10, 6.6, fill="#dcecfb", stroke=INK, width=2)
            + path("M6.6 9.2a3.6 3.6 0 0 1 3-3", stroke="#ffffff", width=1.4))


def star(cx=12, cy=12.5, outer=10, inner=4.2):
    pts = []
    for k in range(10):
        a = math.radians(-90 + k * 36)
        r = outer if k % 2 == 0 else inner
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts, fill=AMBER, stroke=AMBER_DARK)


def printer():
    return (rect(6.75, 3, 10.5, 6.5, 0.8, fill=PAPER, stroke=INK)
            + rect(2.75, 8.75, 18.5, 8.5, 2, fill="#c9d1d9", stroke=INK)
            + circle(18, 11.5, 0.9, fill=GREEN)
            + rect(6.75, 14, 10.5, 7, 0.8, fill=PAPER, stroke=INK)
            + line(8.5, 17, 15.5, 17, stroke=GREY, width=1)
            + line(8.5, 19, 13.5, 19, stroke=GREY, width=1))


# --- List icons (16 box): 0 neutral, 1 up, 2 down --------------------------------------------------

def list_neutral():
    return rect(2.5, 6.25, 11, 3.5, 1.75, fill="#8d969f", stroke="#5c6670", width=1)


def list_arrow(up):
    pts = [(8, 1.8), (14.2, 8.4), (10.3, 8.4), (10.3, 14.2), (5.7, 14.2), (5.7, 8.4), (1.8, 8.4)]
    if not up:
        pts = [(x, 16 - y) for x, y in pts]
    fill, edge = ("#1e9b3a", "#0f5e21") if up else ("#e02424", "#8a1010")
    return poly(pts, fill=fill, stroke=edge, width=1)


# --- Application icon (48 box) ---------------------------------------------------------------------

def app_icon():
    defs = (linear_gradient("tile", 0, 0, 0, 48, [(0, "#2f7fd1"), (1, "#163f78")])
            + linear_gradient("area", 0, 12, 0, 40, [(0, "#7ef09a"), (1, "#2f7fd1")]))
    body = rect(2, 2, 44, 44, 10, fill="url(#tile)")
    for y in (14, 22, 30):
        body += line(8, y, 40, y, stroke="#ffffff", width=1, extra=' stroke-opacity="0.18"')
    pts = [(8, 35), (16, 27), (23, 31), (35, 16)]
    body += poly(pts + [(35, 40), (8, 40)], fill="url(#area)", extra=' fill-opacity="0.45"')
    body += poly(pts, closed=False, stroke="#1d5e2e", width=6.5)
    body += poly(pts, closed=False, stroke="#6fe58a", width=4)
    body += poly([(40.5, 9.5), (39.2, 21), (29.5, 13.5)], fill="#6fe58a", stroke="#1d5e2e", width=1.5)
    body += rect(2, 2, 44, 44, 10, stroke="#0f2d57", width=1.5)
    return svg(48, body, defs)


# --- Busy animation (32 box) -----------------------------------------------------------------------

BUSY_FRAMES = 12


def busy_frame(n):
    phase = n * 45.0 / BUSY_FRAMES
    return svg(32, globe("sea", 16, 16, 13, phase, outline=1.6), globe_defs("sea", 16, 16, 13))


# --- What is written ---------------------------------------------------------------------------------

def plain(size, body):
    return svg(size, body)


def globe_icon(size=24, r=9.25):
    c = size / 2
    return svg(size, globe("sea", c, c, r, 20.0, outline=SW * size / 24), globe_defs("sea", c, c, r))


SVG_FILES = {
    "icons/app/tavinel.svg": app_icon(),
    "icons/toolbar/new-portfolio.svg": plain(24, with_badge(briefcase(), badge_new())),
    "icons/toolbar/open-portfolio.svg": plain(24, with_badge(briefcase(), badge_open())),
    "icons/toolbar/history.svg": plain(24, with_badge(clock(), badge_open())),
    "icons/toolbar/new-stock-watch.svg": plain(24, with_badge(chart_screen(), badge_new())),
    "icons/toolbar/open-stock-watch.svg": plain(24, with_badge(chart_screen(), badge_open())),
    "icons/toolbar/back.svg": plain(24, arrow(-1)),
    "icons/toolbar/forward.svg": plain(24, arrow(1)),
    "icons/toolbar/stop.svg": plain(24, stop_sign()),
    "icons/toolbar/refresh.svg": plain(24, refresh_arrow()),
    "icons/toolbar/search.svg": plain(24, magnifier()),
    "icons/toolbar/favorites.svg": plain(24, star()),
    "icons/toolbar/print.svg": plain(24, printer()),
    "icons/documents/portfolio.svg": plain(24, briefcase()),
    "icons/documents/stock-watch.svg": plain(24, chart_screen()),
    "icons/documents/history.svg": plain(24, clock()),
    "icons/documents/browser.svg": globe_icon(),
    "icons/list/neutral.svg": plain(16, list_neutral()),
    "icons/list/up.svg": plain(16, list_arrow(True)),
    "icons/list/down.svg": plain(16, list_arrow(False)),
    "icons/about/website.svg": globe_icon(48, 19),
    "icons/about/mail.svg": plain(48, envelope()),
}
for _n in range(BUSY_FRAMES):
    SVG_FILES["animation/busy/frame-%02d.svg" % _n] = busy_frame(_n)

APP_SIZES = (16, 24, 32, 48, 64, 128, 256)

# (master SVG, size, PNG written)
PNG_FILES = [("icons/app/tavinel.svg", s, "icons/app/tavinel-%d.png" % s) for s in APP_SIZES]
for _name in ("neutral", "up", "down"):
    PNG_FILES.append(("icons/list/%s.svg" % _name, 16, "icons/list/%s.png" % _name))
    PNG_FILES.append(("icons/list/%s.svg" % _name, 32, "icons/list/%s@2x.png" % _name))


def write_svgs():
    for rel, text in SVG_FILES.items():
        out = os.path.join(RES, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        with open(out, "w", encoding="utf-8", newline="\n") as fh:
            fh.write(text)


def render_pngs(renderer):
    for src, size, out in PNG_FILES:
        subprocess.run([renderer, "render", os.path.join(RES, src), str(size), os.path.join(RES, out)],
                       check=True)


def render_sheet(renderer, out):
    names = sorted(SVG_FILES) + sorted(p for _s, _z, p in PNG_FILES)
    subprocess.run([renderer, "sheet", out] + [os.path.join(RES, n) for n in names], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--renderer", default=os.path.join(TOP, "build", "bin", "tavinel_render_icons"))
    ap.add_argument("--sheet", help="also write a contact sheet PNG here")
    ap.add_argument("--svg-only", action="store_true", help="write the SVG files only")
    args = ap.parse_args()
    write_svgs()
    print("wrote %d SVG files" % len(SVG_FILES))
    if args.svg_only:
        return 0
    if not os.access(args.renderer, os.X_OK):
        print("renderer %s not found: build the project first (target tavinel_render_icons)" % args.renderer,
              file=sys.stderr)
        return 1
    render_pngs(args.renderer)
    print("rendered %d PNG files" % len(PNG_FILES))
    if args.sheet:
        render_sheet(args.renderer, args.sheet)
        print("wrote", args.sheet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
