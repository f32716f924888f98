"""The actors' part pictures: heads, faces, hair, bodies, arms and legs of each body type.

A part is drawn in its own units (the skeleton's: y up, origin at the picture's centre) at RES
pixels per unit, in the flat style of the other pictures. BODIES says what each body type
wears; figure_rig.py hangs the parts on the bones. Nothing here reads the clock or a random
source.
"""
from PIL import Image, ImageDraw, ImageFilter

from paint import BLUE, BLUSH, DARK, GOLD, GREEN, MINT, PLUM, RED, ROSE, SCALE, SKY, TEAL, WHITE, Canvas, shade

RES = 2
FOLDER = "figures"

SKIN = {
    "light": ((252, 224, 204), (196, 142, 120)),
    "medium": ((234, 190, 152), (170, 118, 84)),
    "tan": ((200, 144, 104), (134, 86, 56)),
    "deep": ((142, 96, 68), (86, 54, 36)),
}
HAIR = {
    "brown": ((120, 74, 48), (74, 42, 26)),
    "blonde": ((246, 206, 110), (184, 140, 52)),
    "black": ((54, 44, 52), (26, 20, 26)),
    "red": ((204, 92, 52), (134, 50, 26)),
    "grey": ((196, 192, 200), (128, 122, 134)),
    "plum": ((130, 58, 110), (74, 28, 62)),
}
DENIM = ((70, 96, 150), (36, 52, 92))
KHAKI = ((196, 170, 120), (128, 106, 66))
CHARCOAL = ((84, 82, 96), (44, 42, 54))
BROWN = ((136, 96, 70), (82, 54, 36))


def body(kind, skin, hair, style, top, bottom, shoes, dress=False, beard=None, tie=None, apron=None):
    return {"kind": kind, "skin": SKIN[skin], "hair": HAIR[hair], "style": style, "top": top, "bottom": bottom,
            "shoes": shoes, "dress": dress, "beard": beard, "tie": tie, "apron": apron}


# The body types by the name their pictures carry; "woman" bodies get a skirt or dress and
# the softer face, "man" bodies trousers.
BODIES = {
    "Girl1": body("woman", "light", "brown", "long", ROSE, SKY, PLUM),
    "Girl2": body("woman", "medium", "blonde", "ponytail", MINT, PLUM, ROSE),
    "Girl3": body("woman", "deep", "black", "puffs", GOLD, TEAL, DARK),
    "Girl4": body("woman", "light", "red", "bob", SKY, ROSE, DARK),
    "Women1": body("woman", "tan", "black", "bun", PLUM, PLUM, DARK, dress=True),
    "Women2": body("woman", "light", "grey", "bun", TEAL, TEAL, PLUM, dress=True),
    "Boy1": body("man", "medium", "brown", "short", BLUE, DENIM, WHITE),
    "Boy2": body("man", "deep", "black", "crop", RED, KHAKI, DARK),
    "Man1": body("man", "light", "grey", "side", WHITE, CHARCOAL, DARK, beard="moustache", tie=ROSE),
    "Man2": body("man", "tan", "black", "side", GREEN, BROWN, DARK, beard="beard"),
    "Stylist": body("woman", "medium", "plum", "ponytail", WHITE, CHARCOAL, ROSE, apron=BLUSH),
}

MOODS = ["normal", "happy", "sad", "angry", "think", "pleased"]
SIDE_MOODS = ["normal", "happy", "sad", "angry"]

# Each part's size in skeleton units; the rig places them by these.
SIZES = {
    "head": (40, 46), "face": (28, 20), "hair_front": (44, 26), "hair_back": (50, 58), "hair_rear": (46, 50),
    "hair_side": (48, 52), "beard": (26, 16), "torso": (34, 46), "torso_side": (26, 46), "skirt": (42, 26),
    "dress": (46, 42), "skirt_side": (34, 26), "dress_side": (38, 42), "arm": (11, 28), "fore": (10, 28),
    "leg": (16, 62), "leg_side": (22, 62), "leg_sit": (16, 46), "glow": (90, 152), "glow_sit": (90, 132),
    "face_side": (22, 20), "head_side": (40, 46), "tie": (8, 26), "beard_side": (26, 16),
}


class Part:
    """A canvas in part units: (0, 0) is the centre, y runs up."""

    def __init__(self, kind):
        self.w, self.h = SIZES[kind]
        self.c = Canvas(self.w * RES, self.h * RES)
        self.lw = 1.1

    def p(self, x, y):
        return (x + self.w / 2) * RES, (self.h / 2 - y) * RES

    def box(self, x0, y0, x1, y1):
        (ax, ay), (bx, by) = self.p(x0, y1), self.p(x1, y0)
        return ax, ay, bx, by

    def rounded(self, x0, y0, x1, y1, colours, radius, width=None):
        self.c.rounded(*self.box(x0, y0, x1, y1), colours, radius * RES, (width or self.lw) * RES)

    def ellipse(self, x0, y0, x1, y1, colours, width=None):
        self.c.ellipse(*self.box(x0, y0, x1, y1), colours, (width or self.lw) * RES)

    def circle(self, x, y, r, colours, width=None):
        self.ellipse(x - r, y - r, x + r, y + r, colours, width)

    def polygon(self, points, colours, width=None):
        self.c.polygon([self.p(x, y) for x, y in points], colours, (width or self.lw) * RES)

    def line(self, points, colour, width):
        self.c.line([self.p(x, y) for x, y in points], colour, width * RES)

    def arc(self, x0, y0, x1, y1, start, end, colour, width):
        self.c.draw.arc(self.c._box(*self.box(x0, y0, x1, y1)), start, end, fill=tuple(colour) + (255,),
                        width=max(1, round(width * RES * SCALE)))

    def image(self):
        return self.c.finish()


# ---- heads and faces

def head(b, view):
    """The head with its neck; from behind it is all skin, the hair covers it."""
    part = Part("head" if view != "side" else "head_side")
    skin = b["skin"]
    part.rounded(-6, -23, 6, -8, skin, 3)
    if view == "side":
        part.ellipse(-17, -12, 17, 22, skin)
        part.polygon([(14, 2), (19.5, -1), (15, -5)], (skin[0], None))
        part.circle(-3, 3, 3.2, shade(skin, -14))
    else:
        for x in (-18, 18):
            part.circle(x, 3, 3.6, shade(skin, -10))
        part.ellipse(-17, -12, 17, 22, skin)
    if view == "front":
        # Cheeks: the skin warmed toward rose, so they read on every skin tone.
        blush = tuple(round(c * 0.62 + r * 0.38) for c, r in zip(skin[0], (238, 110, 120)))
        for x in (-10, 10):
            part.circle(x, -1, 2.6, (blush, None))
    return part.image()


def eyes(part, y, xs, mood, lashes):
    ink = DARK[1]
    for x in xs:
        if mood == "pleased" or mood == "happy":
            part.arc(x - 2.6, y - 2.2, x + 2.6, y + 2.8, 200, 340, ink, 0.9)
        else:
            part.ellipse(x - 1.9, y - 2.4, x + 1.9, y + 2.4, (ink, None))
            part.circle(x + 0.6, y + 1, 0.7, ((255, 255, 255), None))
    for i, x in enumerate(xs):
        # +1 when the nose is to the right of this eye.
        inner = -1 if len(xs) == 2 and x > 0 else 1
        if lashes and mood not in ("pleased", "happy"):
            part.line([(x - 1.7 * inner, y + 1.4), (x - 2.9 * inner, y + 2)], ink, 0.6)
        if mood == "angry":
            part.line([(x - 3 * inner, y + 5.2), (x + 2.5 * inner, y + 3.6)], ink, 0.9)
        elif mood == "sad":
            part.line([(x - 3 * inner, y + 3.8), (x + 2.5 * inner, y + 5.2)], ink, 0.9)
        elif mood == "think":
            # One brow raised, wondering.
            raised = 6 if i == len(xs) - 1 else 4.4
            part.line([(x - 2.5, y + raised), (x + 2.5, y + raised)], ink, 0.9)


def mouth(part, x, y, mood, lips):
    colour = ROSE[0] if lips else (176, 90, 86)
    if mood in ("happy", "pleased"):
        part.polygon([(x - 4, y + 1), (x + 4, y + 1), (x, y - 3)], (colour, shade(ROSE, -30)[0]), 0.6)
    elif mood == "sad":
        part.arc(x - 3.5, y - 3, x + 3.5, y + 2, 200, 340, colour, 0.9)
    elif mood == "angry":
        part.rounded(x - 3.5, y - 1.2, x + 3.5, y + 1.2, (colour, None), 1)
    elif mood == "think":
        part.circle(x + 1, y, 1.3, (colour, None))
    else:
        part.arc(x - 3, y - 2.5, x + 3, y + 1.5, 20, 160, colour, 0.9)


def face(kind, mood):
    part = Part("face")
    soft = kind == "woman"
    eyes(part, 2, (-7, 7), mood, soft)
    mouth(part, 0, -6, mood, soft)
    return part.image()


def face_side(kind, mood):
    part = Part("face_side")
    soft = kind == "woman"
    eyes(part, 2, (5,), mood, soft)
    mouth(part, 6, -6, mood, soft)
    return part.image()


def beard_side(b):
    part = Part("beard_side")
    hair = b["hair"]
    if b["beard"] == "moustache":
        part.polygon([(2, 1), (9, 2.5), (11, 0), (8, -1), (3, -0.5)], hair)
    else:
        part.polygon([(-6, 7), (-5, -2), (0, -7), (8, -7), (12, -2), (11, 1.5), (6, 0.5), (-1, 2), (-2, 7)], hair)
    return part.image()


def beard(b):
    part = Part("beard")
    hair = b["hair"]
    if b["beard"] == "moustache":
        part.polygon([(-7, 1), (0, 3.5), (7, 1), (5, -1), (0, 0.5), (-5, -1)], hair)
    else:
        part.polygon([(-12, 7), (-10, -2), (-4, -7), (4, -7), (10, -2), (12, 7), (6, 1), (0, 1.5), (-6, 1)], hair)
    return part.image()


# ---- hair: in front of the face (a fringe), behind the head, seen from behind, from the side

def hair_front(b):
    part = Part("hair_front")
    hair, style = b["hair"], b["style"]
    # A cap over the top of the head; the fringe's lower edge sits above the eyes.
    if style in ("short", "crop"):
        part.polygon([(-17, -1), (-16, 6), (-9, 11), (0, 12.5), (9, 11), (16, 6), (17, -1), (12, 4), (5, 3), (-4, 5),
                      (-12, 3)], hair)
        if style == "short":
            part.polygon([(-6, 11), (2, 13), (8, 9)], (shade(hair, 14)[0], None))
    elif style == "side":
        part.polygon([(-17, -3), (-16, 6), (-8, 11.5), (2, 12.5), (11, 10), (17, 4), (17, -3), (13, 3), (3, 6),
                      (-10, 4), (-14, 0)], hair)
        part.line([(-6, 11), (-9, 6)], hair[1], 0.8)
    elif style == "bob":
        part.polygon([(-19, -9), (-18, 5), (-10, 11.5), (0, 12.5), (10, 11.5), (18, 5), (19, -9), (14, -9), (13, 1),
                      (0, 2), (-13, 1), (-14, -9)], hair)
    elif style in ("ponytail", "bun", "puffs"):
        # Tied back: the forehead shows under a swept cap.
        part.polygon([(-17, -1), (-16, 6), (-9, 11.5), (0, 12.5), (9, 11.5), (16, 6), (17, -1), (13, 5), (6, 7),
                      (-6, 7), (-13, 5)], hair)
        part.line([(-9, 10.5), (-5, 7.5)], hair[1], 0.6)
        part.line([(9, 10.5), (5, 7.5)], hair[1], 0.6)
    else:
        part.polygon([(-18, -6), (-17, 5), (-9, 11.5), (0, 12.5), (9, 11.5), (17, 5), (18, -6), (14, 0), (9, 3),
                      (4, 1), (-2, 4), (-9, 2), (-14, 0)], hair)
    return part.image()


def hair_back(b):
    """Behind the head in the front and sitting views; short styles have none."""
    style, hair = b["style"], b["hair"]
    if style in ("short", "crop", "side"):
        return None
    part = Part("hair_back")
    if style == "long":
        part.rounded(-21, -26, 21, 22, hair, 12)
    elif style == "ponytail":
        part.ellipse(-19, -4, 19, 22, hair)
        part.ellipse(14, -22, 24, 8, hair)
    elif style == "puffs":
        part.ellipse(-19, -2, 19, 22, hair)
        for x in (-15, 15):
            part.circle(x, 20, 7, hair)
    elif style == "bob":
        part.rounded(-20, -10, 20, 22, hair, 10)
    elif style == "bun":
        part.ellipse(-18, 0, 18, 22, hair)
        part.circle(0, 22, 6, shade(hair, -8))
    return part.image()


def hair_rear(b):
    """The back of the head as the back view shows it."""
    style, hair = b["style"], b["hair"]
    part = Part("hair_rear")
    if style == "long":
        part.rounded(-19, -24, 19, 22, hair, 12)
    elif style == "bob":
        part.rounded(-19, -8, 19, 22, hair, 10)
    else:
        part.ellipse(-18, -10, 18, 22, hair)
    if style == "ponytail":
        part.rounded(-4, -22, 4, 4, shade(hair, -10), 4)
    if style == "puffs":
        for x in (-17, 17):
            part.circle(x, 14, 6.5, hair)
    if style == "bun":
        part.circle(0, 20, 6.5, shade(hair, -8))
    return part.image()


def hair_side(b):
    """Seen from the side (facing right): the hair covers the top and the back of the head."""
    style, hair = b["style"], b["hair"]
    part = Part("hair_side")
    if style in ("short", "crop", "side"):
        part.polygon([(-18, -4), (-19, 8), (-12, 19), (0, 22.5), (12, 19), (18, 11), (14, 9), (4, 12), (-4, 9),
                      (-8, 2), (-12, -6)], hair)
    else:
        part.polygon([(-18, -6), (-19, 9), (-12, 20), (0, 23), (12, 20), (18, 12), (16, 8), (6, 12), (-4, 10),
                      (-8, 2), (-10, -6)], hair)
    if style == "long":
        part.rounded(-22, -24, -8, 14, hair, 7)
    elif style == "ponytail":
        part.ellipse(-25, -12, -15, 16, hair)
    elif style == "bob":
        part.rounded(-20, -10, -6, 14, hair, 6)
    elif style == "puffs":
        part.circle(-16, 16, 7, hair)
    elif style == "bun":
        part.circle(-16, 16, 6.5, shade(hair, -8))
    return part.image()


# ---- the body

def torso(b, view):
    part = Part("torso" if view != "side" else "torso_side")
    top, skin = b["top"], b["skin"]
    half = 16 if view != "side" else 11
    waist = 12 if view != "side" else 9
    part.polygon([(-waist, -21), (waist, -21), (half, 13), (half - 4, 20), (-half + 4, 20), (-half, 13)], top)
    if view == "front":
        if b["kind"] == "woman":
            part.polygon([(-5, 20.5), (5, 20.5), (0, 13)], (skin[0], None))
        else:
            part.polygon([(-5, 20.5), (5, 20.5), (3, 15), (-3, 15)], (skin[0], None))
            part.line([(-5, 20), (0, 14.5), (5, 20)], shade(top, -40)[0], 1)
        if b["apron"]:
            part.rounded(-10, -21, 10, 9, b["apron"], 3)
            part.rounded(-5, -10, 5, -3, shade(b["apron"], -16), 1.5)
    elif view == "back":
        part.line([(0, 17), (0, -18)], shade(top, -18)[0], 0.8)
    else:
        if b["apron"]:
            part.polygon([(4, -21), (waist, -21), (half - 1, 9), (6, 9)], b["apron"])
    if not b["dress"]:
        part.rounded(-waist - 0.5, -21, waist + 0.5, -17, shade(top, -30), 1.5)
    return part.image()


def tie(b):
    part = Part("tie")
    part.polygon([(-1.5, 12), (1.5, 12), (3, -8), (0, -12), (-3, -8)], b["tie"])
    return part.image()


def skirt(b, view):
    dress = b["dress"]
    name = ("dress" if dress else "skirt") + ("_side" if view == "side" else "")
    part = Part(name)
    w, h = SIZES[name]
    top = w / 2 - (8 if view != "side" else 6)
    part.polygon([(-top, h / 2 - 1), (top, h / 2 - 1), (w / 2 - 1, -h / 2 + 4), (w / 2 - 3, -h / 2 + 1),
                  (-w / 2 + 3, -h / 2 + 1), (-w / 2 + 1, -h / 2 + 4)], b["bottom"])
    if not dress:
        part.line([(-top + 2, h / 2 - 3), (top - 2, h / 2 - 3)], shade(b["bottom"], -30)[0], 1.2)
    return part.image()


def arm(b):
    """The upper arm: the sleeve."""
    part = Part("arm")
    part.rounded(-5, -13, 5, 13, b["top"], 4.5)
    return part.image()


def fore(b):
    """The forearm and the hand; men and the stylist wear long sleeves over it."""
    part = Part("fore")
    sleeve = b["kind"] == "man" or b["apron"]
    part.rounded(-4, -9, 4, 13, b["top"] if sleeve else b["skin"], 3.8)
    part.circle(0, -10, 4.6, b["skin"])
    return part.image()


def leg(b, view):
    name = {"sit": "leg_sit", "side": "leg_side"}.get(view, "leg")
    part = Part(name)
    w, h = SIZES[name]
    trousers = b["kind"] == "man" or b["apron"]
    cloth = b["bottom"] if trousers else b["skin"]
    part.rounded(-5.5, -h / 2 + 5, 5.5, h / 2, cloth, 5)
    if view == "sit":
        # The thigh comes toward us: a rounded knee over the shin.
        part.ellipse(-7, h / 2 - 16, 7, h / 2, shade(cloth, 10) if trousers else cloth)
    if view == "side":
        part.rounded(-6, -h / 2, 10.5, -h / 2 + 7, b["shoes"], 3.5)
    else:
        part.rounded(-7, -h / 2, 7, -h / 2 + 7, b["shoes"], 3.5)
    return part.image()


def glow(name):
    """A soft warm halo, strongest in the middle, fading out to the picture's edge."""
    w, h = SIZES[name]
    size = (w * RES, h * RES)
    mask = Image.new("L", size, 0)
    draw = ImageDraw.Draw(mask)
    rings = 8
    for i in range(rings):
        inset = (i + 1) * min(size) / (2.6 * rings)
        draw.ellipse([inset, inset * h / w, size[0] - inset, size[1] - inset * h / w], fill=round(110 + 145 * i / rings))
    mask = mask.filter(ImageFilter.GaussianBlur(min(size) / 20))
    halo = Image.new("RGBA", size, (255, 232, 120, 0))
    halo.putalpha(mask)
    return halo


def picture_name(body_name, part):
    return f"{FOLDER}/{body_name}_{part}.png"


def shared_name(part):
    return f"{FOLDER}/{part}.png"


def pictures():
    """Every part picture by its file name in the pack."""
    out = {}
    for name, b in BODIES.items():
        parts = {
            "head": head(b, "front"), "head_back": head(b, "back"), "head_side": head(b, "side"),
            "hair_front": hair_front(b), "hair_back": hair_back(b), "hair_rear": hair_rear(b),
            "hair_side": hair_side(b), "torso": torso(b, "front"), "torso_back": torso(b, "back"),
            "torso_side": torso(b, "side"), "arm": arm(b), "fore": fore(b), "leg": leg(b, "front"),
            "leg_side": leg(b, "side"), "leg_sit": leg(b, "sit"),
        }
        if b["kind"] == "woman" and not b["apron"]:
            parts.update({"skirt": skirt(b, "front"), "skirt_side": skirt(b, "side")})
        if b["beard"]:
            parts["beard"] = beard(b)
            parts["beard_side"] = beard_side(b)
        if b["tie"]:
            parts["tie"] = tie(b)
        for part, image in parts.items():
            if image is not None:
                out[picture_name(name, part)] = image
    for kind in ("woman", "man"):
        for mood in MOODS:
            out[shared_name(f"face_{kind}_{mood}")] = face(kind, mood)
        for mood in SIDE_MOODS:
            out[shared_name(f"face_side_{kind}_{mood}")] = face_side(kind, mood)
    out[shared_name("glow")] = glow("glow")
    out[shared_name("glow_sit")] = glow("glow_sit")
    return out
