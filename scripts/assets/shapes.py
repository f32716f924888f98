"""What each kind of picture looks like, and which names are which kind (RULES)."""
import math

from paint import (BLUE, BLUSH, CREAM, DARK, GOLD, GREEN, GREY, MINT, PLUM, RED, ROSE, SKY, TEAL, WHITE, WOOD,
                   Canvas, arrow, bag, camera, clock, coin, cross, diamond, gear, heart, house, lock, note, pause,
                   person, play, retry, shade, speaker, star, tick, translucent, trophy, variant)


def number(match, group=1, default=1):
    try:
        return int(match.group(group))
    except (IndexError, TypeError, ValueError):
        return default


# ---- whole pictures

def square(w, h):
    return w / 2, h / 2, min(w, h) / 2 * 0.82


def glyph_picture(glyph, *args):
    def draw(w, h, match):
        c = Canvas(w, h)
        cx, cy, r = square(w, h)
        glyph(c, cx, cy, r, *args)
        return c.finish()
    return draw


def panel(colours=CREAM, band=BLUSH):
    def draw(w, h, match):
        c = Canvas(w, h)
        lw = max(2, min(w, h) / 60)
        c.rounded(lw, lw, w - lw, h - lw, (colours[0], PLUM[0]), min(28, min(w, h) / 5), lw * 1.6)
        if band and h > 150:
            c.rounded(lw * 4, lw * 4, w - lw * 4, min(70, h * 0.16), band, min(20, h * 0.06), lw)
        return c.finish()
    return draw


def pill(colours):
    def draw(w, h, match):
        c = Canvas(w, h)
        c.rounded(1, 1, w - 1, h - 1, colours, h / 2 - 1, max(1.5, h / 12))
        return c.finish()
    return draw


def bar_fill(colours):
    def draw(w, h, match):
        c = Canvas(w, h)
        c.rounded(0.5, 0.5, w - 0.5, h - 0.5, (colours[0], None), h / 2)
        c.rounded(h / 4, h / 6, w - h / 4, h * 0.4, (translucent((255, 255, 255), 90), None), h / 6)
        return c.finish()
    return draw


def button(colours, glyph=None, *args):
    def draw(w, h, match):
        c = Canvas(w, h)
        lw = max(1.5, min(w, h) / 20)
        c.rounded(lw, lw, w - lw, h - lw * 0.5, (colours[1], None), min(w, h) / 3)
        c.rounded(lw, lw, w - lw, h - lw * 2.5, colours, min(w, h) / 3, lw)
        c.rounded(lw * 3, lw * 2.5, w - lw * 3, h * 0.38, (translucent((255, 255, 255), 70), None), min(w, h) / 6)
        if glyph:
            glyph(c, w / 2, h / 2 - lw, min(w, h) * 0.32, *args)
        return c.finish()
    return draw


def title(w, h, match):
    c = Canvas(w, h)
    c.rounded(w * 0.06, h * 0.25, w * 0.94, h * 0.75, ROSE, h * 0.2, 5)
    for x in (w * 0.12, w * 0.88):
        star(c, x, h * 0.25, h * 0.11)
    c.text(w / 2, h / 2, "PLOVENHART", h * 0.2, ((255, 255, 255), PLUM[1]))
    c.text(w / 2, h * 0.85, "beauty salon", h * 0.09, (PLUM[0], (255, 255, 255)))
    return c.finish()


def salon_floor(w, h, match):
    c = Canvas(w, h)
    c.rect(0, 0, w, h * 0.42, (250, 224, 226))
    for x in range(0, w, 48):
        c.rect(x, 0, x + 22, h * 0.42, (246, 210, 216))
    c.rect(0, h * 0.40, w, h * 0.44, WOOD[0])
    tile = 64
    for y in range(int(h * 0.44), h, tile):
        for x in range(0, w, tile):
            odd = ((x // tile) + (y // tile)) % 2
            c.rect(x, y, x + tile, y + tile, (244, 232, 214) if odd else (232, 214, 192))
    return c.finish()


def map_ground(w, h, match):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (200, 232, 214))
    for i, (x, y, r) in enumerate([(120, 110, 90), (420, 520, 120), (760, 140, 100), (1020, 470, 110), (260, 330, 60),
                                   (880, 320, 70)]):
        c.circle(x * w / 1136, y * h / 640, r, ((186, 222, 200), None))
    c.line([(0, h * 0.7), (w * 0.25, h * 0.55), (w * 0.5, h * 0.65), (w * 0.75, h * 0.45), (w, h * 0.55)],
           (244, 226, 196), 34)
    return c.finish()


def soft_backdrop(colours, filled=True):
    """Dots on a fill; the service games' backdrops leave out the fill and show their frame's."""
    def draw(w, h, match):
        c = Canvas(w, h)
        if filled:
            c.rect(0, 0, w, h, colours[0])
        step = max(40, w // 14)
        for y in range(0, h + step, step):
            for x in range(0, w + step, step):
                c.circle(x + (step / 2 if (y // step) % 2 else 0), y, step / 7, (shade(colours, -12)[0], None))
        return c.finish()
    return draw


def dim(w, h, match):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, (34, 20, 40, 160))
    return c.finish()


def shadow(w, h, match):
    c = Canvas(w, h)
    c.ellipse(w * 0.05, h * 0.2, w * 0.95, h * 0.8, ((40, 20, 40, 70), None))
    return c.finish()


def chair(colours_by_level):
    def draw(w, h, match):
        c = Canvas(w, h)
        colours = colours_by_level[(number(match) - 1) % len(colours_by_level)]
        lw = c.line_width
        c.rounded(w * 0.12, h * 0.05, w * 0.88, h * 0.6, colours, w * 0.18)
        c.rounded(w * 0.05, h * 0.5, w * 0.95, h * 0.78, shade(colours, 16), h * 0.1)
        for x in (w * 0.2, w * 0.8):
            c.rounded(x - lw, h * 0.76, x + lw, h - lw, (GREY[1], None), lw)
        return c.finish()
    return draw


def cabin(closed):
    def draw(w, h, match):
        c = Canvas(w, h)
        colours = [ROSE, SKY, GOLD][(number(match) - 1) % 3]
        c.rounded(4, 4, w - 4, h - 4, WOOD, 12, 3)
        c.rect(w * 0.12, h * 0.12, w * 0.88, h * 0.94, (90, 60, 70))
        folds = 6 if closed else 2
        width = (w * 0.76) / (6 if closed else 5)
        for i in range(folds):
            x = w * 0.12 + i * width if closed or i == 0 else w * 0.88 - width
            c.rounded(x, h * 0.1, x + width, h * 0.95, shade(colours, 10 if i % 2 else -10), width / 3, 2)
        c.rounded(w * 0.06, h * 0.06, w * 0.94, h * 0.12, WOOD, 3, 2)
        return c.finish()
    return draw


def mirror_set(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match))
    c.rounded(w * 0.05, h * 0.55, w * 0.95, h * 0.95, WOOD, 8)
    c.ellipse(w * 0.2, h * 0.05, w * 0.8, h * 0.6, colours)
    c.ellipse(w * 0.28, h * 0.12, w * 0.72, h * 0.52, ((214, 236, 246), SKY[1]))
    return c.finish()


def desk(colours=WOOD):
    def draw(w, h, match):
        c = Canvas(w, h)
        c.rounded(w * 0.04, h * 0.2, w * 0.96, h * 0.92, colours, min(w, h) * 0.12)
        c.rounded(w * 0.02, h * 0.08, w * 0.98, h * 0.34, shade(colours, 24), min(w, h) * 0.1)
        return c.finish()
    return draw


def cupboard(w, h, match):
    c = Canvas(w, h)
    c.rounded(4, 4, w - 4, h - 4, WOOD, 10)
    c.rect(w * 0.12, h * 0.12, w * 0.88, h * 0.88, (120, 84, 64))
    c.line([(w * 0.15, h * 0.25), (w * 0.85, h * 0.25)], GREY[0], 3)
    for i, colours in enumerate([ROSE, SKY, GOLD, MINT]):
        x = w * (0.2 + i * 0.17)
        c.rounded(x, h * 0.27, x + w * 0.13, h * 0.8, colours, 5, 2)
    return c.finish()


def machine(w, h, match):
    c = Canvas(w, h)
    colours = [WHITE, SKY, ROSE][(number(match) - 1) % 3]
    c.rounded(w * 0.05, h * 0.72, w * 0.95, h * 0.95, WOOD, 5)
    c.rounded(w * 0.12, h * 0.18, w * 0.88, h * 0.42, colours, h * 0.1)
    c.rounded(w * 0.62, h * 0.18, w * 0.88, h * 0.78, colours, h * 0.1)
    c.rect(w * 0.28, h * 0.42, w * 0.32, h * 0.7, GREY[1])
    c.circle(w * 0.75, h * 0.3, h * 0.08, GOLD)
    return c.finish()


def computer(w, h, match):
    c = Canvas(w, h)
    c.rounded(w * 0.1, h * 0.08, w * 0.9, h * 0.66, DARK)
    c.rounded(w * 0.17, h * 0.15, w * 0.83, h * 0.58, (SKY[0], None), 3)
    c.rounded(w * 0.3, h * 0.78, w * 0.7, h * 0.92, GREY, 3)
    c.rect(w * 0.45, h * 0.66, w * 0.55, h * 0.78, GREY[1])
    return c.finish()


def fabric_rolls(w, h, match):
    c = Canvas(w, h)
    colours = [[ROSE, SKY, GOLD], [PLUM, MINT, BLUSH], [BLUE, RED, GREEN]][(number(match) - 1) % 3]
    for i, col in enumerate(colours):
        x = w * (0.08 + i * 0.3)
        c.rounded(x, h * 0.1, x + w * 0.26, h * 0.9, col, w * 0.06)
    return c.finish()


def jewellery(w, h, match):
    c = Canvas(w, h)
    c.rounded(w * 0.1, h * 0.55, w * 0.9, h * 0.95, PLUM, 6)
    n = number(match)
    for i in range(min(4, n + 1)):
        cx = w * (0.2 + i * 0.2)
        c.circle(cx, h * 0.4, min(w, h) * 0.12, (None, GOLD[1]), 3)
        diamond(c, cx, h * 0.26, min(w, h) * 0.08, variant(i + n))
    return c.finish()


def garment(kind):
    def draw(w, h, match):
        c = Canvas(w, h)
        colours = variant(number(match, match.lastindex or 1))
        if kind == "top":
            c.polygon([(w * 0.3, h * 0.1), (w * 0.7, h * 0.1), (w * 0.95, h * 0.32), (w * 0.8, h * 0.45),
                       (w * 0.74, h * 0.38), (w * 0.74, h * 0.92), (w * 0.26, h * 0.92), (w * 0.26, h * 0.38),
                       (w * 0.2, h * 0.45), (w * 0.05, h * 0.32)], colours)
        elif kind == "skirt":
            c.polygon([(w * 0.3, h * 0.1), (w * 0.7, h * 0.1), (w * 0.92, h * 0.88), (w * 0.08, h * 0.88)], colours)
            c.rect(w * 0.3, h * 0.1, w * 0.7, h * 0.18, colours[1])
        elif kind == "jeans":
            c.polygon([(w * 0.22, h * 0.06), (w * 0.78, h * 0.06), (w * 0.86, h * 0.94), (w * 0.56, h * 0.94),
                       (w * 0.5, h * 0.32), (w * 0.44, h * 0.94), (w * 0.14, h * 0.94)], colours)
        else:
            c.polygon([(w * 0.32, h * 0.06), (w * 0.68, h * 0.06), (w * 0.74, h * 0.4), (w * 0.94, h * 0.94),
                       (w * 0.06, h * 0.94), (w * 0.26, h * 0.4)], colours)
            c.line([(w * 0.28, h * 0.4), (w * 0.72, h * 0.4)], colours[1])
        return c.finish()
    return draw


def hat(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match, match.lastindex or 1) + 2)
    c.ellipse(w * 0.05, h * 0.6, w * 0.95, h * 0.9, colours)
    c.rounded(w * 0.25, h * 0.12, w * 0.75, h * 0.76, colours, w * 0.15)
    c.rect(w * 0.26, h * 0.56, w * 0.74, h * 0.66, colours[1])
    return c.finish()


def nail(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match) + 4)
    c.rounded(w * 0.18, h * 0.08, w * 0.82, h * 0.92, colours, w * 0.3)
    c.rounded(w * 0.3, h * 0.16, w * 0.45, h * 0.5, (translucent((255, 255, 255), 110), None), w * 0.07)
    return c.finish()


def bottle(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match, match.lastindex or 1) + 4)
    c.rounded(w * 0.36, h * 0.06, w * 0.64, h * 0.34, DARK, w * 0.06)
    c.rounded(w * 0.18, h * 0.3, w * 0.82, h * 0.94, colours, w * 0.2)
    c.rounded(w * 0.28, h * 0.4, w * 0.4, h * 0.8, (translucent((255, 255, 255), 110), None), w * 0.05)
    return c.finish()


def lipstick(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match) + 8)
    c.rounded(w * 0.22, h * 0.5, w * 0.78, h * 0.94, GOLD, w * 0.1)
    c.rounded(w * 0.28, h * 0.34, w * 0.72, h * 0.52, GREY, w * 0.05)
    c.polygon([(w * 0.32, h * 0.34), (w * 0.32, h * 0.14), (w * 0.68, h * 0.04), (w * 0.68, h * 0.34)], colours)
    return c.finish()


def ring(with_stone):
    def draw(w, h, match):
        c = Canvas(w, h)
        cx, cy, r = square(w, h)
        c.circle(cx, cy + r * 0.2, r * 0.62, (None, GOLD[0]), r * 0.2)
        if with_stone:
            diamond(c, cx, cy - r * 0.45, r * 0.38, variant(number(match)))
        return c.finish()
    return draw


def earring(w, h, match):
    c = Canvas(w, h)
    cx, cy, r = square(w, h)
    colours = variant(number(match) + 1)
    c.circle(cx, cy - r * 0.7, r * 0.14, GOLD)
    c.line([(cx, cy - r * 0.6), (cx, cy - r * 0.1)], GOLD[1], r * 0.08)
    diamond(c, cx, cy + r * 0.3, r * 0.45, colours)
    return c.finish()


def eyebrow(w, h, match):
    c = Canvas(w, h)
    n = number(match)
    lift = 0.25 + 0.06 * (n % 4)
    c.polygon([(w * 0.08, h * 0.72), (w * 0.45, h * (0.72 - lift * 1.6)), (w * 0.92, h * 0.55),
               (w * 0.45, h * (0.9 - lift * 1.6))], ((88, 58, 48), (60, 38, 30)))
    return c.finish()


def tape(w, h, match):
    c = Canvas(w, h)
    c.rect(0, h * 0.2, w, h * 0.8, GOLD[0])
    for x in range(0, w, 8):
        c.rect(x, h * 0.2, x + 1.5, h * (0.42 if x % 40 == 0 else 0.32), DARK[0])
    return c.finish()


FLAGS = [[RED, WHITE, BLUE], [BLUE, WHITE, RED], [GOLD, RED, GOLD], [GREEN, WHITE, RED], [DARK, RED, GOLD],
         [WHITE, RED, WHITE], [BLUE, GOLD, BLUE], [GREEN, GOLD, BLUE]]


def thought_bubble(colours=WHITE):
    def draw(w, h, match):
        c = Canvas(w, h)
        c.rounded(w * 0.05, h * 0.04, w * 0.95, h * 0.8, colours, min(w, h) * 0.3)
        c.circle(w * 0.3, h * 0.88, min(w, h) * 0.07, colours)
        return c.finish()
    return draw


def fill_bar(colours):
    def draw(w, h, match):
        c = Canvas(w, h)
        c.rounded(w * 0.1, h * 0.04, w * 0.9, h * 0.16, (colours[0], None), h * 0.05)
        return c.finish()
    return draw


def rays(w, h, match):
    c = Canvas(w, h)
    cx, cy = w / 2, h / 2
    r = max(w, h)
    for i in range(12):
        a = i * math.pi / 6
        c.polygon([(cx, cy), (cx + r * math.cos(a - 0.12), cy + r * math.sin(a - 0.12)),
                   (cx + r * math.cos(a + 0.12), cy + r * math.sin(a + 0.12))], ((255, 230, 140, 90), None))
    c.circle(cx, cy, min(w, h) * 0.2, ((255, 240, 180, 120), None))
    return c.finish()


def cyclone(w, h, match):
    c = Canvas(w, h)
    turn = number(match) * math.pi / 3
    for i in range(5):
        y = h * (0.15 + i * 0.16)
        half = w * (0.45 - i * 0.07)
        c.draw.arc(c._box(w / 2 - half, y - 14, w / 2 + half, y + 14), math.degrees(turn) + i * 40,
                   math.degrees(turn) + i * 40 + 250, fill=(240, 240, 255, 200), width=c._width(5))
    return c.finish()


def hand(w, h, match):
    """An open hand (or a foot, shorter toes) reaching up: palm below, four fingers and a thumb."""
    c = Canvas(w, h)
    skin = ((248, 214, 186), (176, 126, 100))
    foot = match.group(0).startswith("LNP")
    reach = 0.72 if foot else 1.0
    for i, (x, top) in enumerate([(0.3, 0.16), (0.44, 0.1), (0.58, 0.12), (0.72, 0.2)]):
        top = 0.45 - (0.45 - top) * reach
        c.rounded(w * (x - 0.065), h * top, w * (x + 0.065), h * 0.6, skin, w * 0.065)
    if not foot:
        c.polygon([(w * 0.2, h * 0.62), (w * 0.06, h * 0.42), (w * 0.12, h * 0.38), (w * 0.3, h * 0.55)], skin)
    c.rounded(w * 0.2, h * 0.42, w * 0.8, h * 0.98, skin, w * 0.2)
    return c.finish()


def brush(w, h, match):
    """The polish brush: its tip at the left edge 30 px below the top, where the game probes it."""
    c = Canvas(w, h)
    colours = variant(number(match) + 4)
    c.line([(w * 0.14, 30), (w * 0.8, h * 0.2)], WOOD[1], w * 0.08)
    c.polygon([(1, 30), (w * 0.2, 22), (w * 0.24, 38)], colours)
    c.rounded(w * 0.62, h * 0.08, w * 0.98, h * 0.95, colours, w * 0.12)
    return c.finish()


def figure(w, h, match):
    c = Canvas(w, h)
    skin = ((248, 214, 186), (176, 126, 100))
    c.circle(w / 2, h * 0.17, min(w, h) * 0.14, skin)
    c.rounded(w * 0.3, h * 0.3, w * 0.7, h * 0.62, ROSE, w * 0.1)
    c.rounded(w * 0.33, h * 0.6, w * 0.47, h * 0.96, BLUE, w * 0.05)
    c.rounded(w * 0.53, h * 0.6, w * 0.67, h * 0.96, BLUE, w * 0.05)
    return c.finish()


def mannequin(w, h, match):
    c = Canvas(w, h)
    c.circle(w / 2, h * 0.15, min(w, h) * 0.12, GREY)
    c.rounded(w * 0.3, h * 0.27, w * 0.7, h * 0.66, shade(GREY, 20), w * 0.12)
    c.rect(w * 0.48, h * 0.66, w * 0.52, h * 0.9, WOOD[1])
    c.ellipse(w * 0.3, h * 0.88, w * 0.7, h * 0.97, WOOD)
    return c.finish()


def stand(w, h, match):
    """A jewellery stand: a soft cone on a round foot."""
    c = Canvas(w, h)
    c.ellipse(w * 0.2, h * 0.82, w * 0.8, h * 0.97, PLUM)
    c.polygon([(w * 0.42, h * 0.12), (w * 0.58, h * 0.12), (w * 0.7, h * 0.88), (w * 0.3, h * 0.88)], shade(PLUM, 40))
    c.circle(w / 2, h * 0.12, min(w, h) * 0.08, shade(PLUM, 40))
    return c.finish()


def ring_mark(w, h, match):
    c = Canvas(w, h)
    cx, cy, r = square(w, h)
    c.circle(cx, cy, r, (None, GOLD[0]), r * 0.14)
    return c.finish()


def hole(w, h, match):
    c = Canvas(w, h)
    c.circle(w / 2, h / 2, min(w, h) / 2 - 1, (WHITE[0], None))
    return c.finish()


def pointer(w, h, match):
    c = Canvas(w, h)
    skin = ((255, 230, 210), PLUM[0])
    c.rounded(w * 0.38, h * 0.02, w * 0.6, h * 0.55, skin, w * 0.1)
    c.rounded(w * 0.2, h * 0.4, w * 0.88, h * 0.95, skin, w * 0.2)
    return c.finish()


def medallion(glyph, colours=MINT):
    def draw(w, h, match):
        c = Canvas(w, h)
        cx, cy, r = square(w, h)
        c.circle(cx, cy, r, colours)
        glyph(c, cx, cy, r * 0.6)
        return c.finish()
    return draw


def stars_row(w, h, match):
    c = Canvas(w, h)
    for i in range(5):
        star(c, w * (0.1 + i * 0.2), h / 2, min(h * 0.42, w * 0.09))
    return c.finish()


def underline(w, h, match):
    c = Canvas(w, h)
    c.rounded(0, 0, w, h, (PLUM[0], None), h / 2)
    return c.finish()


def level_thumb(enabled):
    def draw(w, h, match):
        c = Canvas(w, h)
        colours = BLUSH if enabled else GREY
        c.rounded(6, 6, w - 6, h - 6, colours, 26, 4)
        c.circle(w / 2, h * 0.45, min(w, h) * 0.3, shade(colours, 20))
        if not enabled:
            lock(c, w / 2, h * 0.45, min(w, h) * 0.2)
        return c.finish()
    return draw


def chest(w, h, match):
    c = Canvas(w, h)
    c.rounded(w * 0.1, h * 0.38, w * 0.9, h * 0.92, WOOD, 8)
    c.rounded(w * 0.06, h * 0.16, w * 0.94, h * 0.44, shade(WOOD, 16), 12)
    c.rounded(w * 0.44, h * 0.34, w * 0.56, h * 0.56, GOLD, 3)
    return c.finish()


def tiles(w, h, match):
    c = Canvas(w, h)
    c.rect(0, 0, w / 2, h, (244, 232, 214))
    c.rect(w / 2, 0, w, h, (232, 214, 192))
    return c.finish()


def tool(w, h, match):
    """Floor tools by their index: shoes, the sewing machine's garments, and the other service tools."""
    n = number(match, match.lastindex or 1)
    if 19 <= n <= 22:
        return shoe(w, h, match)
    if n >= 23:
        return garment("dress")(w, h, match)
    kinds = [bottle, lipstick, hat, ring(True), earring, nail, bottle, garment("top"), garment("skirt")]
    return kinds[(n - 1) % len(kinds)](w, h, match)


def shoe(w, h, match):
    c = Canvas(w, h)
    colours = variant(number(match))
    c.polygon([(w * 0.1, h * 0.45), (w * 0.35, h * 0.4), (w * 0.6, h * 0.62), (w * 0.92, h * 0.66),
               (w * 0.92, h * 0.8), (w * 0.1, h * 0.8)], colours)
    c.rect(w * 0.12, h * 0.8, w * 0.2, h * 0.94, colours[1])
    return c.finish()


# Name patterns (without ".png"), first match wins.
RULES = [
    (r"PlayArea_BG", salon_floor),
    (r"LevelBG", map_ground),
    (r"MS_Bg|Splash", soft_backdrop(BLUSH)),
    (r"Complete_PopupBg_Dark", dim),
    (r"(HNP|PP|EP|RP|RCB|LP|MP|EBP)_Background|HT_PopupInner|CLTHSELECT_clothInner", soft_backdrop(CREAM, False)),
    (r"ShopTileSet", tiles),
    (r"MS_title", title),
    (r".*(Shdw|SHDW|Shadow)\d*(_\d+)?", shadow),
    # Progress bars: the back is a dark pill, the fill a bright one.
    (r"AC_ProgressBack|Common_ProGrass_Bg|DC_ProgressBG|SP_Progresss|PA_TopPanel_CP_BG", pill(DARK)),
    (r"AC_ProgressFill|Common_ProGrass|DC_ProgressFill|SP_Progresss2|PA_TopPanel_CP_ProgressFill",
     bar_fill(GREEN)),
    (r"CommonPanel_ItemProgressBarback_Green", glyph_picture(lambda c, x, y, r: c.circle(x, y, r, GREEN))),
    (r"CommonPanel_ItemProgressBar", ring_mark),
    # Icons.
    (r"MS_Coin\d|SP_Coin|CharPopup_Coin|PA_CharHeadCoin|AC_BtnCoin|WL_Popup_Coin|CommonCoinOnDesk|SP_ProgressCoin|"
     r"MS_CoinThumb|PA_TopPanel_CP_CoinUPCoin|TopPanelBTNSymbol1|DR_CoinBox_UpAnim_\d|DR_Item_\d", glyph_picture(coin)),
    (r"MS_Diamond_\d|SP_Diamond|PU_Diamond|LevelThumbDiamond|MS_DiamondThumb|TopPanelBTNSymbol2",
     glyph_picture(diamond)),
    (r"SP_Star|PA_TopPanel_CP_StarBG|LevelThumbStarShadow", glyph_picture(star, GREY)),
    (r"SP_StarFill|LevelThumbStar|PA_TopPanel_CP_StarFill|TopPanelBTNSymbol3", glyph_picture(star)),
    (r"Setting_Stars", stars_row),
    (r"BPCheckUp_Heart", glyph_picture(heart)),
    (r"BPCheckUp_HeartEmpty", glyph_picture(heart, GREY)),
    (r"PA_LockIcon.*|PU_Lock", glyph_picture(lock)),
    (r"Right_Mark|PA_CommonRightMark", glyph_picture(tick)),
    (r"Wrongcross", glyph_picture(cross, RED[0])),
    (r"close1|Ep_Close|PU_CloseBtn", button(RED, cross)),
    (r"SP_Clock|WL_Popup_Clock", glyph_picture(clock)),
    (r"MS_StoreObject_\d|MS_StoreThumb|SC_Bag\d?", glyph_picture(bag)),
    (r"AC_Trophy", glyph_picture(trophy)),
    (r"SP_User|WL_Popup_userIcon", glyph_picture(person)),
    (r"SP_Video|SP_VideoIcon|MS_VideoIcon", glyph_picture(camera)),
    (r"LevelScreenSupriseBox|DR_CoinBox", chest),
    (r"LevelScreen_Thumb_Enable", level_thumb(True)),
    (r"LevelScreen_Thumb_Disable", level_thumb(False)),
    (r"RecomRays|RecomRaysPlayArea|UpgradeRays", rays),
    (r"Cyclone_(\d)", cyclone),
    (r"SP_UnderLIne\d|IG_Line|WL_Popup_LIne|SP_Star_Line", underline),
    # Wishes.
    (r"PA_ThinkingPopupTop(Side)?|RP_Thinking_Popup", thought_bubble()),
    (r"PA_ThinkingPopupTopFill(Side)?", fill_bar(GREEN)),
    (r"PA_ThinkingPopupTopFill(Side)?Red", fill_bar(RED)),
    (r"ThinkingExlamation_\d", glyph_picture(lambda c, x, y, r: c.text(x, y, "!", r * 1.6, (RED[0], WHITE[0])))),
    (r"PA_Think_Doctor", glyph_picture(heart, RED)),
    (r"PA_Think_Cloth\w+|WC_ChangeRoom", garment("dress")),
    (r"WC_HateChange", hat),
    (r"WC_NailColor", nail),
    (r"CommonItemUnlockNewPopup", glyph_picture(star, RED)),
    (r"WL_Popup_Char", figure),
    (r"WL_Popup_PlayBTN", button(GREEN, play)),
    # Panels and popups.
    (r".*(Popup|PopUp|popup)\w*|Pause_Panel|IC_BG|EP_BG|DR_Popup|HitPopup|ToolUpgradePopUp", panel()),
    # Buttons, with a glyph for what they do.
    (r"CommonHome", button(ROSE, house)),
    (r"CommonRetry", button(GOLD, retry)),
    (r"CommonNext|LevelNext", button(GREEN, arrow, 1)),
    (r"LevelPrev", button(GREEN, arrow, -1)),
    (r"CommonLevel", button(BLUE, star, WHITE)),
    (r"PlayAreaPauseBTN", button(ROSE, pause)),
    (r"Setting_Setting", button(PLUM, gear)),
    (r"Setting_Back", button(ROSE, arrow, -1)),
    (r"Setting_Achv|Settings_achivement", button(GOLD, trophy)),
    (r"UpgradeBTN", button(GREEN, arrow, 1)),
    (r"Settings_Music(On|Off)", button(TEAL, note)),
    (r"Settings_Sound(On|Off)", button(TEAL, speaker)),
    (r"Settings_PanelOn", pill(GREEN)),
    (r"Settings_PanelOff", pill(GREY)),
    (r"MS_PlayBtn", button(GREEN, play)),
    (r"UP_TABSelected|CWF_HighlightBtn|MS_HighLight_Round", button(ROSE)),
    (r"UP_TABNormal|CWF_SimpleBtn|MS_Simple_Round", button(GREY)),
    (r"SP_VideoBtn|DR_WatchVideo|WC_WatchVideo_Icon|PU_watch-ad", button(BLUE)),
    (r"DR_MISSOUT", button(GREY)),
    (r".*(Btn|BTN|Button|button)\d*|PauseBtn_\d|PU_USE.*|Settings_.*|Setting_.*|SC_Store\d?|Leader[Bb]oard.*|"
     r"AchivRewardBtn|AchivmentClaimBack", button(ROSE)),
    (r"MS_PanelCoin\d?|MS_DiamondPanel|MS_SroreItemPanel|UP_PanelCoin|DR_CoinPanel|DC_CoinPanel|"
     r"Sp_UperSide(Coin|Diamond)|SP_CoinScoreBord|DailyCoinTimer|LevelTotalStarBG|DailyChallange_ScoreBG|"
     r"PA_TopPanel_(TimerBG|CustomerBG|CustomerBGPanel)|TP_panel|AC_NameHolder|PU_NORTHEN-DELIGHT",
     pill(CREAM)),
    (r"PA_TopPanel_BG|TopPanelMainPanel|DC_TImePanel|DC_StoragePanel|ACV_Holder|.*_Panel|EP_Side_Panel|"
     r"EBP_Bottom_Panel|RCB_Panel", panel(CREAM, None)),
    (r"DC_StoragePanelThumb_\d", glyph_picture(lambda c, x, y, r: c.rounded(x - r, y - r, x + r, y + r, GREY, r / 3))),
    # The floor's stations and furniture.
    (r"PA_Wait_Chair(\d)", chair([BLUSH, SKY, GOLD])),
    (r"PA_(JW|MKUp|Nail)_Chair(\d)", lambda w, h, m: chair([ROSE, TEAL, PLUM])(w, h, _level(m, 2))),
    (r"PA_ChangingRoom(\d)", cabin(False)),
    (r"PA_ChangingRoomClose(\d)", cabin(True)),
    (r"PA_(MKUp|Nail)_MirrorSet(\d)", lambda w, h, m: mirror_set(w, h, _level(m, 2))),
    (r"PA_Jewellery(\d)", jewellery),
    (r"PA_Machine(\d)", machine),
    (r"PA_BillingPC", computer),
    (r"PA_Colorcloth(\d)", fabric_rolls),
    (r"PA_CLTH_Cupboard", cupboard),
    (r"PA_Clothdesk1Stand(\d)", mannequin),
    (r".*(Desk|desk|Deskpad|Table|RilBack)\d*|PA_ClothDesk1Sample", desk()),
    (r"PA_ClothDesk2Cloth(\d)|PA_CLTH_CupboardITEM", garment("top")),
    (r"CommonShopOpenBoard", desk(ROSE)),
    # Tools and the service games' pieces.
    (r"PA_AccessoriesShoesUp(\d)_\d+|ST_Accessories(\d)_\d+", shoe),
    (r"(PA|ST)_Accessories(\d+)", tool),
    (r"HNP_imgNail(\d)_\d|LNP_imgNail(\d)_\d", nail),
    (r"HNP_MoveStick(\d)", brush),
    (r"HNP_Thumb(\d)|HNP_Thinking_Item(\d)|PP_Thumb(\d)|PP_Panel_Thumb(\d)|PP_Perfume_(\d)|"
     r"PP_Perfume_Bottle", bottle),
    (r"Lp_Thumb(\d)|LP_Use_LipStick(\d)|Lp_Movestick(\d)", lipstick),
    (r"RP_(Ring_Thumb|Thinking_Ring|MainRing)(\d)", lambda w, h, m: ring(False)(w, h, _level(m, 2))),
    (r"RP_(Diamond_Thumb|Thinking_Diamond|MainDiamond)(\d)", lambda w, h, m: ring(True)(w, h, _level(m, 2))),
    (r"EP_(Left|Right)_Thumb(\d)|EP_Use(Left|Right)_Earring_Thumb(\d)",
     lambda w, h, m: earring(w, h, _level(m, 2 if m.group(2) else 4))),
    (r"RCG_Top_Thumb(\d)|RCG_Use_Top(\d)|RCB_Shirt_Thumb(\d)|RCB_Use_Tshirt_(\d)", garment("top")),
    (r"RCG_Skirt_Thumb(\d)|RCG_Use_Skirt(\d)", garment("skirt")),
    (r"RCB_Jeans_Thumb(\d)|RCB_Use_Jeans_(\d)", garment("jeans")),
    (r"CLTHSELECT_cloththumb\d_(\d)", garment("dress")),
    (r"HT_Hat\d_(\d)|HT_Thumb(\d)", hat),
    (r"EBP_Panel_Thumb(\d)|Use_Thumb(L|R)_(\d)|Use_Thumb_Color(L|R)_(\d)", eyebrow),
    (r"MP_MeasureTape(Main)?", tape),
    (r"MP_Next", button(GREEN, arrow, 1)),
    (r"MP_Prev", button(GREEN, arrow, -1)),
    (r"MP_Tag", glyph_picture(lambda c, x, y, r: c.rounded(x - r, y - r * 0.6, x + r, y + r * 0.6, GOLD, r / 3))),
    (r"HNP_Hand_1|LNP_Leg_1", hand),
    (r"EP_Earing_Stand1?|RP_Ring_Stand", stand),
    (r"HT_Statue\d|RCG_Stechyu|RCB_Stechyu|RCB_Stand", mannequin),
    (r"CLTHSELECT_BoyGirl\d(Yes|No)?\d?|Hint_Character|WL_Popup_Char", figure),
    (r"RCB_Hanger\d", glyph_picture(lambda c, x, y, r: c.polygon([(x, y - r * 0.5), (x + r, y + r * 0.4),
                                                                   (x - r, y + r * 0.4)], (None, GREY[1])))),
    # Hints.
    (r"HandIndicaiton", pointer),
    (r"RoundIndication|Hint_CircleBoundary", ring_mark),
    (r"Hint_CircleForClipping", hole),
    (r"ArrowIndication|MP_Arrow", glyph_picture(arrow, 1, GOLD[0])),
    # Achievement and power-up medallions.
    (r"\dSpeedUp\w+|7CompleteRunningProcess", medallion(clock)),
    (r"3ExtraTip|Get1000Coins", medallion(coin)),
    (r"5ServeCustomerDirectly|6MoreCustomer|Treat50Customer", medallion(person)),
    (r"Ad_3_Times", medallion(camera)),
    (r"Complet5Level|Play3LevelWithoutLoosing|Use2PowerUP|EscalationMark", medallion(star)),
    (r"UP_\w+_(\d)|UP_TabImage_(\d)", lambda w, h, m: tool(w, h, m)),
    (r"PP_Plush_sign", glyph_picture(lambda c, x, y, r: c.text(x, y, "+", r * 1.8, (GREEN[0], WHITE[0])))),
    (r"PU_Serve_Directly", button(TEAL, person, GOLD)),
    (r"ToolUpgrade_DotCount_1", glyph_picture(lambda c, x, y, r: c.circle(x, y, r, GREY))),
    (r"ToolUpgrade_DotCount_2", glyph_picture(lambda c, x, y, r: c.circle(x, y, r, GOLD))),
    (r"ParticleSprite", glyph_picture(lambda c, x, y, r: c.circle(x, y, r, ((255, 255, 255), None)))),
]


class _Level:
    """A match whose first number is the given group's, for drawers that take the level from group 1."""

    def __init__(self, match, group):
        self._value = match.group(group)
        self.lastindex = 1

    def group(self, index):
        return self._value


def _level(match, group):
    return _Level(match, group)
