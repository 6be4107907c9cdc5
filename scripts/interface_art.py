"""Shared drawing for the interface content: the palette, the font sizes and the generated
sprites (panels, buttons, bars, icons, crosshairs) that the interface generators place.

Every sprite is drawn here from shapes measured by signed distance, so edges are smooth at any
size without a drawing library, and the same run always writes the same bytes. A sprite is two
files under content/sprites/ui/: NAME.png and NAME.sprite (the texture and its pivot), and a
scene or template refers to it with `sprite("NAME")`.

Other generators may add drawing functions here; the output of the existing ones stays as it is
(scenes and screenshots rely on it).

    import interface_art as art
    art.write_all(content_root)          # every sprite below
    image_fields = {"sprite": art.sprite("Panel")}
"""

import json
import math
import struct
import zlib
from pathlib import Path

# ---------------------------------------------------------------- palette and font

# Colours as [r, g, b, a], 0..1, the form the scene files take.
INK = [0.07, 0.08, 0.09, 0.82]  # panel fill
INK_SOLID = [0.07, 0.08, 0.09, 1]
EDGE = [0.95, 0.71, 0.2, 1]  # amber accent: borders, highlights, titles
WHITE = [1, 1, 1, 1]
SOFT_WHITE = [1, 1, 1, 0.85]
GREY = [0.6, 0.62, 0.64, 1]
HEALTH = [0.86, 0.2, 0.18, 1]
AMMO = [0.95, 0.78, 0.3, 1]
STAMINA = [0.35, 0.72, 0.95, 1]
GOLD = [1, 0.82, 0.25, 1]
CUBE = [0.3, 0.85, 0.95, 1]
SHADE = [0, 0, 0, 0.55]  # full-screen dimming behind popups
CLEAR = [0, 0, 0, 0]

# Texts use the engine's default font (WenQuanYi Micro Hei: Latin and Chinese), so no font
# asset is named; these are the sizes the screens use, in canvas units at 1280 x 720.
FONT = None
TEXT_SMALL = 20
TEXT_BODY = 26
TEXT_LARGE = 36
TEXT_TITLE = 54

SPRITE_FOLDER = "sprites/ui"


def sprite(name):
    """The reference to a generated sprite, for an Image's "sprite" field."""
    return {"asset": f"{SPRITE_FOLDER}/{name}.sprite"}


# ---------------------------------------------------------------- PNG and compositing


def write_png(path, width, height, pixels):
    """pixels: rows top to bottom of (r, g, b, a) bytes."""
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)


def coverage(distance):
    """Signed distance in pixels (negative inside) to the share of the pixel covered."""
    return max(0.0, min(1.0, 0.5 - distance))


def render(width, height, layers):
    """layers: (distance(x, y), colour) pairs painted in order, alpha over alpha. x and y are
    pixel centres measured from the top-left corner."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for distance, colour in layers:
                cover = coverage(distance(x, y)) * colour[3]
                if cover <= 0:
                    continue
                out = cover + a * (1 - cover)
                r = (colour[0] * cover + r * a * (1 - cover)) / out
                g = (colour[1] * cover + g * a * (1 - cover)) / out
                b = (colour[2] * cover + b * a * (1 - cover)) / out
                a = out
            row.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a)))
        rows.append(row)
    return rows


# ---------------------------------------------------------------- shapes (signed distances)


def box(cx, cy, half_w, half_h, radius=0.0):
    def d(x, y):
        qx = abs(x - cx) - half_w + radius
        qy = abs(y - cy) - half_h + radius
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - radius
    return d


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def ring(cx, cy, radius, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) - width / 2


def segment(ax, ay, bx, by, width):
    def d(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        return math.hypot(x - ax - vx * t, y - ay - vy * t) - width / 2
    return d


def polygon(points):
    """A closed polygon (any winding)."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def star_points(cx, cy, outer, inner, count=5):
    points = []
    for i in range(count * 2):
        angle = math.pi * i / count - math.pi / 2
        radius = outer if i % 2 == 0 else inner
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


# ---------------------------------------------------------------- the sprites

# name: (width, height, layers). Sizes are the pixels of the texture; screens stretch panels and
# bars, so those are drawn at the shape they are shown in.


def panel(w, h, radius, fill, edge=None, edge_width=3):
    layers = [(box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), fill)]
    if edge:
        outer = box(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius)
        inner = box(w / 2, h / 2, w / 2 - 1 - edge_width, h / 2 - 1 - edge_width,
                    max(0, radius - edge_width))
        layers.append((subtract(outer, inner), edge))
    return w, h, layers


def round_button(size, fill, edge):
    c = size / 2
    return [(disc(c, c, c - 2), fill), (ring(c, c, c - 4, 3), edge)]


def icon_layers(name, s):
    """The glyph of a HUD icon in an s x s square, white, centred."""
    c = s / 2
    u = s / 64  # designed on a 64-pixel grid
    if name == "Health":
        return [(union(box(c, c, 7 * u, 22 * u, 2 * u), box(c, c, 22 * u, 7 * u, 2 * u)), WHITE)]
    if name == "Ammo":
        shells = []
        for dx in (-14, 0, 14):
            x = c + dx * u
            shells.append(union(box(x, c + 6 * u, 5 * u, 16 * u, 1 * u),
                                disc(x, c - 10 * u, 5 * u), box(x, c - 6 * u, 5 * u, 4 * u)))
        return [(union(*shells), WHITE)]
    if name == "Clock":
        return [(ring(c, c, 22 * u, 6 * u), WHITE), (segment(c, c, c, c - 15 * u, 5 * u), WHITE),
                (segment(c, c, c + 11 * u, c, 5 * u), WHITE)]
    if name == "Cube":
        top = [(c, c - 24 * u), (c + 21 * u, c - 12 * u), (c, c), (c - 21 * u, c - 12 * u)]
        left = [(c - 21 * u, c - 12 * u), (c, c), (c, c + 24 * u), (c - 21 * u, c + 12 * u)]
        right = [(c + 21 * u, c - 12 * u), (c, c), (c, c + 24 * u), (c + 21 * u, c + 12 * u)]
        return [(polygon(top), [0.75, 0.97, 1, 1]), (polygon(left), CUBE),
                (polygon(right), [0.16, 0.6, 0.72, 1])]
    if name == "Enemy":
        return [(disc(c, c - 10 * u, 11 * u), WHITE),
                (box(c, c + 17 * u, 19 * u, 10 * u, 8 * u), WHITE)]
    if name == "Fire":
        return [(ring(c, c, 17 * u, 5 * u), WHITE), (disc(c, c, 5 * u), WHITE),
                (segment(c, c - 27 * u, c, c - 13 * u, 5 * u), WHITE),
                (segment(c, c + 13 * u, c, c + 27 * u, 5 * u), WHITE),
                (segment(c - 27 * u, c, c - 13 * u, c, 5 * u), WHITE),
                (segment(c + 13 * u, c, c + 27 * u, c, 5 * u), WHITE)]
    if name == "Jump":
        return [(polygon([(c, c - 22 * u), (c + 18 * u, c), (c + 7 * u, c), (c + 7 * u, c + 20 * u),
                          (c - 7 * u, c + 20 * u), (c - 7 * u, c), (c - 18 * u, c)]), WHITE)]
    if name == "Crouch":
        return [(polygon([(c, c + 22 * u), (c + 18 * u, c), (c + 7 * u, c), (c + 7 * u, c - 20 * u),
                          (c - 7 * u, c - 20 * u), (c - 7 * u, c), (c - 18 * u, c)]), WHITE)]
    if name == "Reload":
        arc = subtract(ring(c, c, 18 * u, 6 * u), box(c + 12 * u, c - 12 * u, 12 * u, 12 * u))
        head = polygon([(c + 6 * u, c - 28 * u), (c + 6 * u, c - 8 * u), (c + 20 * u, c - 18 * u)])
        return [(arc, WHITE), (head, WHITE)]
    if name == "Pause":
        return [(box(c - 9 * u, c, 5 * u, 18 * u, 2 * u), WHITE),
                (box(c + 9 * u, c, 5 * u, 18 * u, 2 * u), WHITE)]
    if name == "Zoom":
        return [(ring(c - 4 * u, c - 4 * u, 15 * u, 6 * u), WHITE),
                (segment(c + 7 * u, c + 7 * u, c + 22 * u, c + 22 * u, 8 * u), WHITE)]
    if name == "Swap":
        up = polygon([(c - 20 * u, c - 8 * u), (c + 8 * u, c - 8 * u), (c + 8 * u, c - 18 * u),
                      (c + 22 * u, c - 4 * u), (c + 8 * u, c + 10 * u), (c + 8 * u, c),
                      (c - 20 * u, c)])
        return [(up, WHITE)]
    if name == "Rocket":
        body = union(box(c, c + 2 * u, 7 * u, 16 * u, 3 * u),
                     polygon([(c - 7 * u, c - 13 * u), (c, c - 27 * u), (c + 7 * u, c - 13 * u)]),
                     polygon([(c - 7 * u, c + 8 * u), (c - 16 * u, c + 22 * u), (c - 7 * u, c + 18 * u)]),
                     polygon([(c + 7 * u, c + 8 * u), (c + 16 * u, c + 22 * u), (c + 7 * u, c + 18 * u)]))
        return [(body, WHITE)]
    if name == "Shield":
        return [(polygon([(c, c - 26 * u), (c + 21 * u, c - 17 * u), (c + 18 * u, c + 6 * u),
                          (c, c + 26 * u), (c - 18 * u, c + 6 * u), (c - 21 * u, c - 17 * u)]),
                 WHITE)]
    if name == "Hand":
        return [(box(c, c + 8 * u, 14 * u, 13 * u, 6 * u), WHITE)] + [
            (box(c + dx * u, c - 10 * u, 3.5 * u, 12 * u, 3.5 * u), WHITE) for dx in (-10, -3, 4, 11)]
    if name == "Next":
        return [(polygon([(c - 10 * u, c - 20 * u), (c + 14 * u, c), (c - 10 * u, c + 20 * u)]), WHITE)]
    if name == "Previous":
        return [(polygon([(c + 10 * u, c - 20 * u), (c - 14 * u, c), (c + 10 * u, c + 20 * u)]), WHITE)]
    raise ValueError(f"no icon {name!r}")


ICONS = ["Health", "Ammo", "Clock", "Cube", "Enemy", "Fire", "Jump", "Crouch", "Reload", "Pause",
         "Zoom", "Swap", "Rocket", "Shield", "Hand", "Next", "Previous"]


def crosshair(s):
    c = s / 2
    gap, length, width = 7, 14, 3
    arms = [segment(c, c - gap - length, c, c - gap, width), segment(c, c + gap, c, c + gap + length, width),
            segment(c - gap - length, c, c - gap, c, width), segment(c + gap, c, c + gap + length, c, width)]
    outline = [(lambda shape: (lambda x, y: shape(x, y) - 1.5))(a) for a in arms]
    return [(union(*outline), [0, 0, 0, 0.5]), (union(*arms), WHITE), (disc(c, c, 1.6), WHITE)]


def hit_marker(s):
    c = s / 2
    arms = [segment(c - 16, c - 16, c - 6, c - 6, 3), segment(c + 6, c + 6, c + 16, c + 16, 3),
            segment(c - 16, c + 16, c - 6, c + 6, 3), segment(c + 6, c - 6, c + 16, c - 16, 3)]
    return [(union(*arms), HEALTH)]


def tap_reticle(s):
    c = s / 2
    return [(ring(c, c, c - 6, 4), [1, 1, 1, 0.9]), (ring(c, c, c - 16, 2), [1, 1, 1, 0.5])]


def star(s, filled):
    c = s / 2
    shape = polygon(star_points(c, c + s * 0.04, s * 0.46, s * 0.2))
    if filled:
        return [(shape, GOLD), (subtract(shape, polygon(star_points(c, c + s * 0.04, s * 0.4, s * 0.16))),
                                [0.8, 0.55, 0.1, 1])]
    return [(shape, [0.25, 0.27, 0.3, 1]),
            (subtract(shape, polygon(star_points(c, c + s * 0.04, s * 0.4, s * 0.16))), [0.4, 0.42, 0.45, 1])]


def vignette(w, h):
    """The damage overlay: red at the screen's edges, clear in the middle."""
    def d(x, y):
        nx, ny = (x / w - 0.5) * 2, (y / h - 0.5) * 2
        r = math.hypot(nx * 0.9, ny)
        # Distance negative where the edge glow is strong; the colour's alpha does the rest.
        return (0.75 - r) * 12
    return [(d, [0.75, 0.02, 0.02, 0.85])]


def sprites():
    """Every sprite: name -> (width, height, layers)."""
    table = {
        # Panels and buttons, drawn at the aspect they are shown in.
        "Panel": panel(256, 256, 22, INK, EDGE, 3),
        "PanelWide": panel(512, 256, 22, INK, EDGE, 3),
        "PanelPlain": panel(128, 128, 16, INK),
        "Plate": panel(256, 64, 14, INK),
        "Button": panel(256, 80, 18, EDGE),
        "ButtonDark": panel(256, 80, 18, INK_SOLID, EDGE, 3),
        "BarBack": panel(256, 24, 8, [0, 0, 0, 0.6]),
        "BarFill": panel(256, 24, 8, WHITE),
        "Knob": (40, 40, [(disc(20, 20, 18), WHITE), (ring(20, 20, 15, 3), [0, 0, 0, 0.25])]),
        "RoundButton": (128, 128, round_button(128, [0.07, 0.08, 0.09, 0.55], [1, 1, 1, 0.75])),
        "FireButton": (160, 160, round_button(160, [0.75, 0.15, 0.12, 0.6], [1, 1, 1, 0.8])),
        "StickBase": (256, 256, [(disc(128, 128, 124), [0.07, 0.08, 0.09, 0.35]),
                                 (ring(128, 128, 120, 4), [1, 1, 1, 0.55])]),
        "StickKnob": (112, 112, [(disc(56, 56, 52), [1, 1, 1, 0.55]), (ring(56, 56, 50, 4), WHITE)]),
        "Crosshair": (64, 64, crosshair(64)),
        "HitMarker": (48, 48, hit_marker(48)),
        "TapReticle": (96, 96, tap_reticle(96)),
        "StarOn": (128, 128, star(128, True)),
        "StarOff": (128, 128, star(128, False)),
        "DamageOverlay": (256, 144, vignette(256, 144)),
        "White": (8, 8, [(lambda x, y: -1, WHITE)]),
    }
    for name in ICONS:
        table["Icon" + name] = (64, 64, icon_layers(name, 64))
    return table


def write_sprite(content_root, name, width, height, layers):
    folder = Path(content_root) / SPRITE_FOLDER
    write_png(folder / f"{name}.png", width, height, render(width, height, layers))
    meta = {"texture": f"{SPRITE_FOLDER}/{name}.png", "pivot": [0.5, 0.5], "pixelsPerUnit": 100}
    (folder / f"{name}.sprite").write_text(json.dumps(meta, indent=1) + "\n")


def write_all(content_root):
    for name, (width, height, layers) in sprites().items():
        write_sprite(content_root, name, width, height, layers)
