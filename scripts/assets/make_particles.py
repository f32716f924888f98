#!/usr/bin/env python3
"""Writes the 21 particle definitions ("assets/<name>.plist") as XML property-list dicts.

Usage: make_particles.py [--check]

Keys written (all reals unless noted):
  duration                 emission time in seconds; -1 emits for ever
  particleLifespan         seconds each particle lives (particleLifespanVariance is 0, so a
                           finite system finishes exactly duration + particleLifespan after start)
  particleLifespanVariance
  maxParticles (integer)   live particles at most
  emissionRate             particles per second
  emitterType (integer)    0: gravity emitter
  positionType (integer)   0 free, 1 relative, 2 grouped (particles move with the emitter)
  sourcePositionx/y        always 0: the game places the node
  sourcePositionVariancex/y
  angle, angleVariance     degrees, 0 = right, 90 = up
  speed, speedVariance     points per second
  gravityx, gravityy       points per second squared
  startParticleSize, startParticleSizeVariance, finishParticleSize   points
  startColorRed/Green/Blue/Alpha, finishColorRed/Green/Blue/Alpha    0..1 each (the colour
                           is written as four float keys, as particle editors write it, so a
                           real definition dropped in later reads the same way)
  textureFileName (string) a picture of assets/images.tsv

"Removed when finished" needs a finite duration; the trails and glitters that stay with their
node are endless. --check writes nothing and fails when a file on disk differs.
"""
import sys
from pathlib import Path
from xml.sax.saxutils import escape

from packfiles import write_or_check

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"
EXPECTED_COUNT = 21

FREE, GROUPED = 0, 2

GOLD = ((1.0, 0.84, 0.2, 1.0), (1.0, 0.6, 0.0, 0.0))
STAR = ((1.0, 0.95, 0.5, 1.0), (1.0, 0.8, 0.2, 0.0))
DIAMOND = ((0.5, 0.9, 1.0, 1.0), (0.2, 0.5, 1.0, 0.0))
PINK = ((1.0, 0.45, 0.7, 1.0), (0.9, 0.3, 1.0, 0.0))
WHITE = ((1.0, 1.0, 1.0, 1.0), (1.0, 1.0, 1.0, 0.0))
GREEN = ((0.6, 1.0, 0.6, 1.0), (0.3, 0.8, 1.0, 0.0))
SMOKE = ((0.8, 0.8, 0.8, 0.9), (0.4, 0.4, 0.4, 0.0))

COIN_PICTURE = "PA_TopPanel_CP_CoinUPCoin.png"
STAR_PICTURE = "PA_TopPanel_CP_StarFill.png"
DIAMOND_PICTURE = "PU_Diamond.png"
STORE_PICTURE = "MS_StoreObject_1.png"


def burst(duration, life, colours, picture, count=30, speed=120, size=16):
    """A short spray in every direction."""
    return dict(duration=duration, life=life, count=count, rate=count / duration, angle=90, spread=180,
                speed=speed, gravity=(0, -60), size=size, colours=colours, picture=picture, variance=(4, 4))


def stream(life, colours, picture, count=20, speed=30, size=12, angle=90, spread=30):
    """An endless trickle that keeps its count by emitting count / life a second."""
    return dict(duration=-1, life=life, count=count, rate=count / life, angle=angle, spread=spread,
                speed=speed, gravity=(0, 0), size=size, colours=colours, picture=picture, variance=(6, 6))


# name: (definition, position type)
PARTICLES = {
    "CoinGenParticle": (burst(0.3, 0.5, GOLD, COIN_PICTURE), FREE),
    "CoinGenParticleRound": (burst(0.3, 0.5, GOLD, COIN_PICTURE, speed=80), FREE),
    "CoinGenTail": (stream(0.3, GOLD, COIN_PICTURE, count=15, speed=10, size=10, spread=180), FREE),
    "SingleCoinParticleSmall": (burst(0.2, 0.4, GOLD, COIN_PICTURE, count=12, speed=60, size=10), FREE),
    "SmallTextParticle": (burst(0.2, 0.4, STAR, STAR_PICTURE, count=12, speed=60, size=10), FREE),
    "SuccessStarParticle": (burst(0.3, 0.6, STAR, STAR_PICTURE), FREE),
    "SuccessCoinParticle": (burst(0.3, 0.6, GOLD, COIN_PICTURE), FREE),
    "SuccessDiamondParticle": (burst(0.3, 0.6, DIAMOND, DIAMOND_PICTURE), FREE),
    "WelcomeStarParticle": (stream(1.0, STAR, STAR_PICTURE, count=12, speed=20, spread=180), FREE),
    # Confetti falling from a line above the top edge across the whole floor.
    "RibinParticle": (dict(duration=3.0, life=2.0, count=80, rate=40, angle=270, spread=20, speed=150,
                           gravity=(0, -200), size=14, colours=PINK, picture=STAR_PICTURE,
                           variance=(568, 10)), FREE),
    "PopupPhase1Complete": (burst(0.5, 0.8, STAR, STAR_PICTURE, count=40, speed=160, size=20), FREE),
    "ToolCompleteParticle": (burst(0.3, 0.5, GREEN, STAR_PICTURE), FREE),
    "destroyTool": (burst(0.3, 0.5, SMOKE, STAR_PICTURE, count=20, speed=80), FREE),
    "MagicParticleStand": (burst(0.5, 0.8, PINK, STAR_PICTURE, count=40, speed=100, size=18), FREE),
    "CharacterSpeedUp": (stream(0.4, WHITE, STAR_PICTURE, count=16, speed=15, size=10, spread=20), FREE),
    "GH_LevelThumbParticle": (stream(0.6, STAR, STAR_PICTURE, count=12, speed=25, spread=180), GROUPED),
    "GH_LevelThumbParticleGlitter": (stream(0.6, WHITE, STAR_PICTURE, count=8, speed=5, size=8, spread=180),
                                     GROUPED),
    "SurprizeGiftCompleteParticle": (burst(0.5, 0.8, PINK, STAR_PICTURE, count=40, speed=140, size=18), FREE),
    "topPanelCoinDecParticle": (burst(0.3, 0.5, GOLD, COIN_PICTURE, count=16, speed=60, size=12), FREE),
    "topPanelDiamondDecParticle": (burst(0.3, 0.5, DIAMOND, DIAMOND_PICTURE, count=16, speed=60, size=12),
                                   FREE),
    "topPanelStoreDecParticle": (burst(0.3, 0.5, GREEN, STORE_PICTURE, count=16, speed=60, size=12), FREE),
}


def fail(message):
    sys.exit(f"make_particles: {message}")


def number(value):
    return f"<real>{round(float(value), 4):g}</real>"


def entries(d, position_type):
    start, finish = d["colours"]
    rows = [
        ("duration", number(d["duration"])),
        ("particleLifespan", number(d["life"])),
        ("particleLifespanVariance", number(0)),
        ("maxParticles", f"<integer>{d['count']}</integer>"),
        ("emissionRate", number(d["rate"])),
        ("emitterType", "<integer>0</integer>"),
        ("positionType", f"<integer>{position_type}</integer>"),
        ("sourcePositionx", number(0)),
        ("sourcePositiony", number(0)),
        ("sourcePositionVariancex", number(d["variance"][0])),
        ("sourcePositionVariancey", number(d["variance"][1])),
        ("angle", number(d["angle"])),
        ("angleVariance", number(d["spread"])),
        ("speed", number(d["speed"])),
        ("speedVariance", number(d["speed"] / 4)),
        ("gravityx", number(d["gravity"][0])),
        ("gravityy", number(d["gravity"][1])),
        ("startParticleSize", number(d["size"])),
        ("startParticleSizeVariance", number(d["size"] / 4)),
        ("finishParticleSize", number(d["size"] / 2)),
    ]
    for prefix, colour in (("startColor", start), ("finishColor", finish)):
        rows += [(prefix + part, number(v)) for part, v in zip(("Red", "Green", "Blue", "Alpha"), colour)]
    rows.append(("textureFileName", f"<string>{escape(d['picture'])}</string>"))
    return rows


def render(name):
    d, position_type = PARTICLES[name]
    if d["duration"] != -1 and d["duration"] <= 0:
        fail(f"{name}: a finite duration must be above 0")
    body = "".join(f"  <key>{key}</key>\n  {value}\n" for key, value in entries(d, position_type))
    return f'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n{body}</dict>\n</plist>\n'


def check_pictures():
    manifest = ASSETS / "images.tsv"
    known = {line.split("\t")[0] for line in manifest.read_text(encoding="utf-8").splitlines()}
    for name, (d, _) in PARTICLES.items():
        if d["picture"] not in known:
            fail(f'{name}: picture "{d["picture"]}" is not in {manifest.name}')


def main(argv):
    if len(PARTICLES) != EXPECTED_COUNT:
        fail(f"{len(PARTICLES)} particle definitions, expected {EXPECTED_COUNT}")
    check_pictures()
    check = "--check" in argv
    write_or_check({ASSETS / f"{name}.plist": render(name) for name in PARTICLES}, check, "make_particles")
    print(f"{'checked' if check else 'wrote'} {EXPECTED_COUNT} particle files in {ASSETS}")


if __name__ == "__main__":
    main(sys.argv[1:])
