"""The actors' rig: the bones of each view, the part pictures hung on them, and the bone keys
of every animation.

Units are the skeleton's: y up, the feet at the origin. Angles are degrees, counter-clockwise;
a limb hangs down along its bone, so a positive turn swings its end to the right (forward, in
the side view, which faces right). Keys are written as fractions of the animation's length
and hold values added to the setup pose (turns, offsets) or multiplied into it (scales).
"""
from figure_art import BODIES, SIZES, picture_name, shared_name

FAR = "d4ccd8ff"  # the far arm and leg of the side view, a shade darker

# Bones: (name, parent, x, y, rotation) per view.
STANDING_BONES = [
    ("root", None, 0, 0, 0), ("hip", "root", 0, 60, 0), ("torso", "hip", 0, 0, 0), ("head", "torso", 0, 40, 0),
    ("armL", "torso", -15, 36, -6), ("foreL", "armL", 0, -22, 0), ("armR", "torso", 15, 36, 6),
    ("foreR", "armR", 0, -22, 0), ("legL", "hip", -7, 0, 0), ("legR", "hip", 7, 0, 0),
]
SIDE_BONES = [
    ("root", None, 0, 0, 0), ("hip", "root", 0, 60, 0), ("torso", "hip", 0, 0, 0), ("head", "torso", 0, 40, 0),
    ("armL", "torso", 1, 36, 0), ("foreL", "armL", 0, -22, 8), ("armR", "torso", -1, 36, 0),
    ("foreR", "armR", 0, -22, 8), ("legL", "hip", 2, 0, 0), ("legR", "hip", -2, 0, 0),
]
# Seated: hands rest on the lap.
SITTING_BONES = [
    ("root", None, 0, 0, 0), ("hip", "root", 0, 42, 0), ("torso", "hip", 0, 0, 0), ("head", "torso", 0, 40, 0),
    ("armL", "torso", -15, 36, -4), ("foreL", "armL", 0, -22, 40), ("armR", "torso", 15, 36, 4),
    ("foreR", "armR", 0, -22, -40), ("legL", "hip", -7, 0, 0), ("legR", "hip", 7, 0, 0),
]

# Where each part sits on its bone: (bone, centre x, centre y).
PLACES = {
    "glow": ("root", 0, 74), "glow_sit": ("root", 0, 64), "head": ("head", 0, 17), "head_back": ("head", 0, 17),
    "head_side": ("head", 0, 17), "face": ("head", 0, 21), "face_side": ("head", 6, 21), "beard": ("head", 0, 13), "beard_side": ("head", 6, 13),
    "hair_front": ("head", 0, 30), "hair_back": ("head", 0, 17), "hair_rear": ("head", 0, 17),
    "hair_side": ("head", 0, 19), "torso": ("torso", 0, 21), "torso_back": ("torso", 0, 21),
    "torso_side": ("torso", 0, 21), "tie": ("torso", 0, 30), "skirt": ("hip", 0, -6), "dress": ("hip", 0, -14),
    "skirt_side": ("hip", 0, -6), "dress_side": ("hip", 0, -14), "arm": (None, 0, -11), "fore": (None, 0, -11),
    "leg": (None, 0, -30), "leg_side": (None, 0, -30), "leg_sit": (None, 0, -21),
}
SIZE_OF = {"head_back": "head", "torso_back": "torso"}


# ---- keys

def keys(*pairs):
    """[(fraction, value...)] as given."""
    return [list(p) for p in pairs]


def swing(a, b, times=1, *rest):
    """From a to b and back, `times` over the animation; extra values ride along unchanged."""
    out = []
    for i in range(2 * times + 1):
        out.append([i / (2 * times), a if i % 2 == 0 else b, *rest])
    return out


def bob(low, high, times=1):
    """A vertical offset from low to high and back, `times` over the animation."""
    return [[f, 0, v] for f, v in swing(low, high, times)]


def hold(*values):
    return [[0, *values], [1, *values]]


def breathe():
    return {"torso": {"scale": [[0, 1, 1], [0.5, 1, 1.025], [1, 1, 1]]}, "head": {"translate": bob(0, 0.8)}}


def merge(*moves):
    out = {}
    for move in moves:
        for bone, timelines in move.items():
            out.setdefault(bone, {}).update(timelines)
    return out


def arms(l=None, fl=None, r=None, fr=None):
    out = {}
    for bone, value in (("armL", l), ("foreL", fl), ("armR", r), ("foreR", fr)):
        if value is not None:
            out[bone] = {"rotate": value if isinstance(value, list) else hold(value)}
    return out


# ---- what each animation does, by view

def front_walk():
    lift = 0.86
    return merge({
        "hip": {"translate": bob(0, 2, 2)},
        "legL": {"scale": [[0, 1, 1], [0.25, 1, lift], [0.5, 1, 1], [1, 1, 1]]},
        "legR": {"scale": [[0, 1, 1], [0.5, 1, 1], [0.75, 1, lift], [1, 1, 1]]},
        "head": {"rotate": swing(-2, 2)},
    }, arms(swing(5, -5), None, swing(5, -5)))


def side_walk():
    return merge({
        "hip": {"translate": [[0, 0, -3], [0.25, 0, 0], [0.5, 0, -3], [0.75, 0, 0], [1, 0, -3]]},
        "legL": {"rotate": swing(20, -20)}, "legR": {"rotate": swing(-20, 20)},
        "torso": {"rotate": hold(-2)},
    }, arms(swing(-22, 22), swing(6, 20), swing(22, -22), swing(20, 6)))


# Front views (the customers standing, the stylist), as mood and pose.
FRONT = {
    "Idle": (lambda: merge(breathe(), arms(swing(0, -2), None, swing(0, 2))), "normal"),
    "Walk": (front_walk, "normal"),
    "Sad": (lambda: merge({"head": {"translate": hold(0, -2.5), "rotate": swing(4, 6)},
                           "torso": {"scale": hold(1, 0.97)}}, arms(6, 0, -6, 0)), "sad"),
    "Angry": (lambda: merge({"hip": {"translate": bob(0, -1.5, 2)}, "head": {"rotate": swing(-4, 4, 2)}},
                            arms(-35, 75, 35, -75)), "angry"),
    "Happy": (lambda: merge({"hip": {"translate": bob(0, 7, 2)}},
                            arms(swing(-150, -160, 2), -20, swing(150, 160, 2), 20)), "happy"),
    "Idle_EB": (lambda: merge(breathe(), {"head": {"rotate": swing(0, 6)}}), "pleased"),
    "Random1": (lambda: merge(breathe(), {"head": {"rotate": keys([0, 0], [0.25, 9], [0.5, 9], [0.75, -9], [1, 0])}}),
                "normal"),
    "Random2": (lambda: merge(breathe(), arms(None, None, keys([0, 0], [0.3, 150], [0.7, 150], [1, 0]),
                                              keys([0, 0], [0.3, 45], [0.5, 60], [0.7, 45], [1, 0]))), "pleased"),
    "Think": (lambda: merge({"head": {"rotate": hold(6)}}, arms(None, None, 74, swing(140, 130, 2))), "think"),
    "Measurement": (lambda: merge(breathe(), arms(swing(-82, -86), 0, swing(82, 86), 0)), "normal"),
    "Work": (lambda: merge(breathe(), arms(4, swing(132, 118, 2), -4, swing(-118, -132, 2))), "normal"),
    "No-No": (lambda: merge({"head": {"translate": [[f, v, 0] for f, v in swing(-2.5, 2.5, 3)]}},
                            arms(None, None, 20, swing(150, 170, 3))), "angry"),
}

BACK = {
    "Idle": (lambda: merge(breathe(), arms(swing(0, -2), None, swing(0, 2))), None),
    "Walk": (front_walk, None),
    "Cloth Selection": (lambda: merge({"head": {"rotate": swing(0, -5)}},
                                      arms(None, None, swing(135, 150), swing(10, -10))), None),
    "Work1": (lambda: arms(10, swing(120, 135, 2), -10, swing(-135, -120, 2)), None),
    "Work-3": (lambda: arms(swing(-150, -160, 2), -10, swing(160, 150, 2), 10), None),
    "Work-4": (lambda: merge({"head": {"rotate": hold(-4)}}, arms(None, None, 60, swing(30, 60, 2))), None),
    "Measurement": (lambda: arms(swing(-80, -86), 0, swing(80, 86), 0), None),
}


def at_work(arm, fore, wobble, times, lean=-4, head=0):
    """The near hand working in front of the stylist (the side view faces right)."""
    return merge({"torso": {"rotate": hold(lean)}, "head": {"rotate": hold(head)}},
                 arms(arm - 10, fore, swing(arm, arm + wobble, times), swing(fore, fore - wobble, times)))


SIDE = {
    "Idle": (lambda: merge(breathe(), arms(swing(0, 2), None, swing(0, -2))), "normal"),
    "Walk": (side_walk, "normal"),
    "Sad": (lambda: merge({"head": {"rotate": hold(-12)}, "torso": {"rotate": hold(-5)}}, arms(4, 0, 4, 0)), "sad"),
    "Angry": (lambda: merge({"legR": {"rotate": [[0, 0], [0.25, 14], [0.5, 0], [0.75, 14], [1, 0]]},
                             "head": {"rotate": swing(0, 4, 2)}}, arms(25, 55, 30, 52)), "angry"),
    "Work1": (lambda: at_work(40, 40, 25, 2, lean=-3), "normal"),
    "C1_Ring": (lambda: at_work(50, 40, 8, 2), "normal"),
    "C1_Earing": (lambda: at_work(100, 40, 8, 2, head=-4), "normal"),
    "C1_Neckless": (lambda: at_work(85, 30, 6, 2), "normal"),
    "C1_Bangals": (lambda: at_work(30, 60, 12, 2), "normal"),
    "C1_Bracelet": (lambda: at_work(35, 55, 10, 3), "normal"),
    "C2_Lipstick": (lambda: at_work(80, 70, 6, 3, head=-3), "normal"),
    "C2_Powder": (lambda: at_work(90, 60, 14, 2, head=-3), "normal"),
    "C2_Eyeliner": (lambda: at_work(95, 80, 4, 4, head=-4), "normal"),
    "C2_ColorMakeup": (lambda: at_work(85, 70, 10, 2, head=-6), "normal"),
    "C3_NailBuffer": (lambda: at_work(35, 50, 10, 4, lean=-8), "normal"),
    "C3_PoliseRemover": (lambda: at_work(35, 45, 8, 2, lean=-8), "normal"),
    "C3_Perfume": (lambda: at_work(100, 20, 6, 3), "happy"),
    "C3_NailCutter": (lambda: at_work(30, 55, 5, 5, lean=-8), "normal"),
    "C3_Plucker": (lambda: at_work(95, 75, 4, 5, head=-4), "normal"),
}

SITTING = {
    "Idle": (lambda: merge(breathe(), {"head": {"rotate": swing(0, 3)}}), "normal"),
    "Sad": (lambda: merge({"head": {"translate": hold(0, -2.5), "rotate": hold(6)}}, arms(2, 10, -2, -10)), "sad"),
    "Angry": (lambda: merge({"torso": {"rotate": swing(-2, 2, 2)}}, arms(20, 34, -20, -34)), "angry"),
    "Happy": (lambda: merge({"hip": {"translate": bob(0, 2.5, 2)}},
                            arms(swing(-145, -160, 2), -60, swing(145, 160, 2), 60)), "happy"),
    "Idle_EB": (lambda: merge(breathe(), {"head": {"rotate": swing(0, 6)}}), "pleased"),
    "Hi": (lambda: arms(None, None, 150, swing(46, 86, 2)), "happy"),
    "Think": (lambda: merge({"head": {"rotate": hold(6)}}, arms(None, None, 74, swing(180, 170, 2))), "think"),
}


# ---- the files

def slot(name, body, part, color=None, picture=None):
    bone, x, y = PLACES[part]
    w, h = SIZES[SIZE_OF.get(part, part)]
    out = {"name": name, "bone": body if bone is None else bone}
    if color:
        out["color"] = color
    out["attachment"] = {"picture": picture, "x": x, "y": y, "width": w, "height": h}
    return out


def parts_of(view, body_name, glow):
    """The slots of one view, in drawing order (back to front)."""
    b = BODIES[body_name]
    own = lambda part: picture_name(body_name, part)  # noqa: E731
    kind = b["kind"]
    skirt = None if b["apron"] or kind != "woman" else ("dress" if b["dress"] else "skirt")
    out = []
    if glow:
        out.append({**slot("Glow", "root", "glow_sit" if view == "sit" else "glow", picture=shared_name(
            "glow_sit" if view == "sit" else "glow")), "color": "ffffff00"})
    has_back_hair = b["style"] not in ("short", "crop", "side")
    if view == "side":
        out += [slot("ArmFar", "armL", "arm", FAR, own("arm")), slot("HandFar", "foreL", "fore", FAR, own("fore")),
                slot("LegFar", "legL", "leg_side", FAR, own("leg_side")), slot("Leg", "legR", "leg_side", picture=own("leg_side")),
                slot("Body", "torso", "torso_side", picture=own("torso_side"))]
        if skirt:
            out.append(slot("Skirt", "hip", skirt + "_side", picture=own("skirt_side")))
        out.append(slot("Head", "head", "head_side", picture=own("head_side")))
        if b["beard"]:
            out.append(slot("Beard", "head", "beard_side", picture=own("beard_side")))
        out += [slot("Face", "head", "face_side", picture=shared_name(f"face_side_{kind}_normal")),
                slot("Hair", "head", "hair_side", picture=own("hair_side")),
                slot("Arm", "armR", "arm", picture=own("arm")), slot("Hand", "foreR", "fore", picture=own("fore"))]
        return out
    leg = "leg_sit" if view == "sit" else "leg"
    if view != "back" and has_back_hair:
        out.append(slot("HairBack", "head", "hair_back", picture=own("hair_back")))
    out += [slot("LegL", "legL", leg, picture=own(leg)), slot("LegR", "legR", leg, picture=own(leg))]
    limbs = [slot("ArmL", "armL", "arm", picture=own("arm")), slot("HandL", "foreL", "fore", picture=own("fore")),
             slot("ArmR", "armR", "arm", picture=own("arm")), slot("HandR", "foreR", "fore", picture=own("fore"))]
    # Seen from behind, hands working in front of the body are hidden by it.
    if view == "back":
        out += limbs
    out.append(slot("Body", "torso", "torso_back" if view == "back" else "torso",
                    picture=own("torso_back" if view == "back" else "torso")))
    if b["tie"] and view != "back":
        out.append(slot("Tie", "torso", "tie", picture=own("tie")))
    if skirt:
        out.append(slot("Skirt", "hip", skirt, picture=own("skirt")))
    if view == "back":
        out += [slot("Head", "head", "head_back", picture=own("head_back")),
                slot("Hair", "head", "hair_rear", picture=own("hair_rear"))]
        return out
    out += limbs
    out.append(slot("Head", "head", "head", picture=own("head")))
    if b["beard"]:
        out.append(slot("Beard", "head", "beard", picture=own("beard")))
    out += [slot("Face", "head", "face", picture=shared_name(f"face_{kind}_normal")),
            slot("Hair", "head", "hair_front", picture=own("hair_front"))]
    return out


MOVES = {"front": FRONT, "back": BACK, "side": SIDE, "sit": SITTING}
BONES = {"front": STANDING_BONES, "back": STANDING_BONES, "side": SIDE_BONES, "sit": SITTING_BONES}


def bones(view):
    out = []
    for name, parent, x, y, rotation in BONES[view]:
        bone = {"name": name}
        if parent:
            bone["parent"] = parent
        for key, value in (("x", x), ("y", y), ("rotation", rotation)):
            if value:
                bone[key] = value
        out.append(bone)
    return out


def animation(view, body_name, name, duration):
    moves, mood = MOVES[view][name]
    timelines = {}
    for bone, kinds in moves().items():
        timelines[bone] = {kind: [[round(k[0] * duration, 4), *k[1:]] for k in keyed] for kind, keyed in kinds.items()}
    out = {"duration": duration, "bones": timelines}
    kind = BODIES[body_name]["kind"]
    if mood and mood != "normal":
        face = f"face_side_{kind}_{mood}" if view == "side" else f"face_{kind}_{mood}"
        out["slots"] = {"Face": {"picture": shared_name(face)}}
    return out
