"""The front end's pictures: the logo, the cube, stars, switch halves, difficulty buttons, the
reward weapons of the levels and the comic's panels, drawn from a few shapes (each pixel sampled
3 x 3 for soft edges) so that the same run always writes the same bytes. Each is a sprite, two
files under content/sprites/front/: NAME.png and NAME.sprite; `sprite(NAME)` refers to it.

    import menu_art
    menu_art.write_all(content_root)      # draws them all (scripts/make-menu-content)
    image_fields = {"sprite": menu_art.sprite(menu_art.LOGO)}
"""

import json
import math
import struct
import zlib
from pathlib import Path

FOLDER = "sprites/front"
_content_root = Path(__file__).resolve().parent.parent / "content"

# The names the screens refer to.
LOGO = "Logo"
CUBE = "Cube"
STAR = "Star"
STAR_EMPTY = "Star Empty"
SEGMENT_LIT = "Segment Lit"
SEGMENT_DIM = "Segment Dim"
DIFFICULTY_ON = "Difficulty On"
DIFFICULTY_OFF = "Difficulty Off"
REWARD_WEAPONS = ["Shotgun", "AK47", "Sniper", "GrenadeLauncher"]
# Levels 1 to 4 win the weapons of PlayerWeaponSettings' unlockables; 5 and 6 win nothing.
LEVEL_REWARDS = REWARD_WEAPONS + ["Crate", "Crate"]


def sprite(name):
    """The reference to a front-end sprite, for an Image's "sprite" field."""
    return {"asset": f"{FOLDER}/{name}.sprite"}


def locked(weapon):
    return f"{weapon} Locked"


def comic(index):
    return f"Comic {index + 1}"


class Canvas:
    """An RGBA picture drawn with a few shapes, each sampled 3 x 3 per pixel for soft edges."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(fill) for _ in range(width * height)]

    def blend(self, x, y, color, coverage):
        if coverage <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        dst = self.px[y * self.w + x]
        a = color[3] * coverage
        out_a = a + dst[3] * (1 - a)
        for i in range(3):
            dst[i] = (color[i] * a + dst[i] * dst[3] * (1 - a)) / out_a if out_a > 0 else 0
        dst[3] = out_a

    def shape(self, inside, box, color):
        x0, y0, x1, y1 = (max(0, int(box[0]) - 1), max(0, int(box[1]) - 1),
                          min(self.w, int(box[2]) + 2), min(self.h, int(box[3]) + 2))
        offsets = [(i + 0.5) / 3 for i in range(3)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                self.blend(x, y, color, hits / 9)

    def rect(self, x0, y0, x1, y1, color, radius=0):
        def inside(px, py):
            if not (x0 <= px <= x1 and y0 <= py <= y1):
                return False
            cx = min(max(px, x0 + radius), x1 - radius)
            cy = min(max(py, y0 + radius), y1 - radius)
            return (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius + 1e-6
        self.shape(inside, (x0, y0, x1, y1), color)

    def circle(self, cx, cy, r, color):
        self.shape(lambda px, py: (px - cx) ** 2 + (py - cy) ** 2 <= r * r,
                   (cx - r, cy - r, cx + r, cy + r), color)

    def polygon(self, points, color):
        def inside(px, py):
            odd = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    odd = not odd
                j = i
            return odd
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.shape(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def save(self, name):
        rows = b""
        for y in range(self.h):
            row = self.px[y * self.w:(y + 1) * self.w]
            rows += b"\x00" + bytes(
                max(0, min(255, round(c * 255))) for p in row for c in p)

        def chunk(kind, body):
            crc = zlib.crc32(kind + body) & 0xFFFFFFFF
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

        data = b"\x89PNG\r\n\x1a\n"
        data += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(rows, 9))
        data += chunk(b"IEND", b"")
        folder = _content_root / FOLDER
        folder.mkdir(parents=True, exist_ok=True)
        (folder / f"{name}.png").write_bytes(data)
        meta = {"texture": f"{FOLDER}/{name}.png", "pivot": [0.5, 0.5], "pixelsPerUnit": 100}
        (folder / f"{name}.sprite").write_text(json.dumps(meta, indent=1) + "\n")
        return name


def rgb(hex_color, alpha=1.0):
    v = int(hex_color.lstrip("#"), 16)
    return ((v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255, alpha)


def draw_logo():
    # A mosaic of tiles, the game's name: tesserae.
    c = Canvas(128, 128)
    colors = ["#F08A24", "#3C8DD9", "#43A05A", "#E0C341", "#C94A3A", "#7A5BC2"]
    for row in range(4):
        for col in range(4):
            k = (row * 5 + col * 3 + row * col) % len(colors)
            x, y = 8 + col * 28, 8 + row * 28
            c.rect(x, y, x + 25, y + 25, rgb(colors[k]), radius=4)
    return c.save(LOGO)


def draw_cube():
    c = Canvas(64, 64)
    top = [(32, 6), (58, 19), (32, 32), (6, 19)]
    left = [(6, 19), (32, 32), (32, 60), (6, 46)]
    right = [(32, 32), (58, 19), (58, 46), (32, 60)]
    c.polygon(top, rgb("#7FD3FF"))
    c.polygon(left, rgb("#2F8FD0"))
    c.polygon(right, rgb("#1D6AA3"))
    return c.save(CUBE)


def draw_star(name, filled):
    c = Canvas(64, 64)
    points = []
    for i in range(10):
        r = 29 if i % 2 == 0 else 12.5
        a = -math.pi / 2 + i * math.pi / 5
        points.append((32 + r * math.cos(a), 34 + r * math.sin(a)))
    if filled:
        c.polygon(points, rgb("#FFC83A"))
    else:
        c.polygon(points, (0, 0, 0, 0.55))
        inner = [(32 + (x - 32) * 0.72, 34 + (y - 34) * 0.72) for x, y in points]
        c.polygon(inner, (0.25, 0.28, 0.32, 0.9))
    return c.save(name)


def draw_segment(name, lit):
    c = Canvas(100, 44)
    c.rect(0, 0, 100, 44, rgb("#43A05A") if lit else rgb("#2B3440"), radius=10)
    return c.save(name)


def draw_difficulty(name, chosen):
    c = Canvas(150, 60)
    c.rect(0, 0, 150, 60, rgb("#F08A24") if chosen else rgb("#2B3440"), radius=12)
    if not chosen:
        c.rect(3, 3, 147, 57, rgb("#1B222B"), radius=10)
    return c.save(name)


# Weapon outlines on a 256 x 128 picture: (polygon points, shade) pairs, 0 dark to 1 light.
WEAPON_SHAPES = {
    "Shotgun": [([(20, 58), (200, 54), (236, 54), (236, 64), (200, 66), (110, 68), (96, 82),
                  (54, 80), (30, 92), (16, 84)], 0.35),
                ([(120, 66), (180, 64), (180, 74), (120, 76)], 0.8),
                ([(20, 58), (60, 56), (64, 80), (30, 92), (16, 84)], 0.6)],
    "AK47": [([(14, 52), (90, 46), (228, 46), (244, 50), (244, 56), (150, 58), (132, 62),
               (124, 100), (106, 102), (112, 64), (86, 66), (70, 84), (40, 82), (16, 66)], 0.35),
             ([(128, 60), (150, 58), (160, 96), (140, 104)], 0.6),
             ([(14, 52), (64, 48), (70, 78), (40, 82), (16, 66)], 0.7)],
    "Sniper": [([(8, 60), (80, 54), (250, 54), (250, 60), (110, 66), (96, 88), (60, 86),
                 (30, 92), (8, 80)], 0.35),
               ([(96, 34), (170, 34), (176, 46), (90, 46)], 0.6),
               ([(118, 46), (126, 46), (126, 54), (118, 54)], 0.6),
               ([(8, 60), (54, 58), (60, 86), (30, 92), (8, 80)], 0.75)],
    "GrenadeLauncher": [([(30, 50), (200, 44), (226, 44), (226, 78), (200, 78), (120, 80),
                          (104, 104), (80, 104), (86, 80), (40, 84), (24, 72)], 0.35),
                        ([(110, 44), (200, 40), (206, 82), (110, 84)], 0.6),
                        ([(30, 50), (70, 48), (74, 82), (40, 84), (24, 72)], 0.75)],
    "Crate": [([(78, 18), (178, 18), (178, 118), (78, 118)], 0.55),
              ([(90, 30), (166, 30), (166, 106), (90, 106)], 0.35),
              ([(90, 30), (102, 30), (166, 94), (166, 106), (154, 106), (90, 42)], 0.7)],
}


def draw_weapon(weapon, unlocked):
    c = Canvas(256, 128)
    base = rgb("#E9A23B") if unlocked else (0.32, 0.35, 0.39, 1)
    for points, shade in WEAPON_SHAPES[weapon]:
        k = 0.45 + 0.55 * shade
        c.polygon(points, (base[0] * k, base[1] * k, base[2] * k, 1))
    if not unlocked:
        # A padlock over the grey outline.
        c.rect(110, 62, 146, 96, (0.85, 0.87, 0.9, 1), radius=4)
        c.rect(116, 42, 140, 70, (0.85, 0.87, 0.9, 1), radius=11)
        c.rect(122, 48, 134, 66, (0, 0, 0, 0), radius=6)
        c.rect(121, 48, 135, 64, (0.32, 0.35, 0.39, 1), radius=6)
        c.circle(128, 77, 4, (0.2, 0.22, 0.25, 1))
    return c.save(weapon if unlocked else locked(weapon))


def draw_comic_slide(index):
    """Six panels of the story: the village, the patrol, the helicopter, the ambush, the
    breakthrough, the road ahead. Blocky shapes in the game's colours."""
    w, h = 420, 300
    c = Canvas(w, h)
    skies = ["#6F93C9", "#7FA3D6", "#C9875A", "#3B4A66", "#8E6FB0", "#E0A35A"]
    c.rect(0, 0, w, h, rgb(skies[index]))
    c.rect(0, 200, w, h, rgb("#4F7A3A"))
    for i in range(7):
        x = 10 + i * 60 + (index * 17) % 30
        hgt = 40 + ((i * 37 + index * 11) % 60)
        c.rect(x, 200 - hgt, x + 44, 200, rgb("#8A7F70" if i % 2 else "#A39A8A"))
        c.rect(x + 8, 200 - hgt + 10, x + 18, 200 - hgt + 22, rgb("#2E3640"))
    if index in (1, 3, 4):
        for k in range(3):
            x = 120 + k * 70
            c.rect(x, 170, x + 18, 214, rgb("#38502F"))
            c.rect(x + 2, 156, x + 16, 170, rgb("#D8B48C"))
            c.rect(x - 2, 150, x + 20, 158, rgb("#3F5A36"))
            c.rect(x + 14, 178, x + 44, 184, rgb("#2A2A2A"))
    if index == 2:
        c.rect(150, 70, 290, 110, rgb("#39424C"), radius=14)
        c.rect(280, 80, 370, 92, rgb("#39424C"))
        c.rect(120, 58, 330, 64, rgb("#1E2328"))
        c.rect(210, 64, 218, 72, rgb("#1E2328"))
    if index == 3:
        c.circle(300, 120, 34, rgb("#F3C14B", 0.9))
        c.circle(300, 120, 20, rgb("#FFF2B0", 0.9))
    if index == 5:
        c.polygon([(160, 300), (260, 300), (220, 200), (200, 200)], rgb("#7C6E5C"))
        c.circle(330, 60, 26, rgb("#FFE7A8"))
    c.rect(0, 0, w, 6, (0, 0, 0, 1))
    c.rect(0, h - 6, w, h, (0, 0, 0, 1))
    c.rect(0, 0, 6, h, (0, 0, 0, 1))
    c.rect(w - 6, 0, w, h, (0, 0, 0, 1))
    return c.save(comic(index))


def write_all(content_root):
    """Draws every picture into content_root/sprites/front."""
    global _content_root
    _content_root = Path(content_root)
    draw_logo()
    draw_cube()
    draw_star(STAR_EMPTY, False)
    draw_star(STAR, True)
    draw_segment(SEGMENT_LIT, True)
    draw_segment(SEGMENT_DIM, False)
    draw_difficulty(DIFFICULTY_ON, True)
    draw_difficulty(DIFFICULTY_OFF, False)
    for index in range(6):
        draw_comic_slide(index)
    for weapon in REWARD_WEAPONS + ["Crate"]:
        draw_weapon(weapon, True)
        draw_weapon(weapon, False)
