#!/usr/bin/env python3
"""Writes assets/Multilanguage.plist, the translation table of the eight languages.

Usage: make_translations.py [--check]

One property-list dict: the key is the English text exactly as the game writes it (typos,
trailing blanks and newlines included); the value is an array of 8 strings indexed by the
language id: 0 English (the key itself), 1 Spanish, 2 French, 3 German, 4 Portuguese,
5 Russian, 6 Italian, 7 Turkish, from translation_texts.py. Prices stay as written in every
language. Texts the game shows in English whatever the language ("WaitingChair", "Upgrade To
GetA Better Design") are left out. The script checks the key count, that every value has
exactly 8 strings, and that each translation keeps its text's end blanks, line breaks and
"%" placeholders. --check writes nothing and fails when the file on disk differs.
"""
import plistlib
import re
import sys
from pathlib import Path
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True
from translation_texts import TEXTS  # noqa: E402

REPO = Path(__file__).resolve().parents[2]
OUTPUT = REPO / "assets" / "Multilanguage.plist"
LANGUAGES = 8
EXPECTED_KEYS = 241
EXPECTED_OPTIONAL = 12

KEYS = [
    # purchase results
    "Purchased successfully!", "Purchase failed!", "Product already purchased.",
    # exit popup
    "Want to Exit The Game?", "EXIT", "Continue", "Yeah!",
    # level goals, their results and the service names
    "Earn", "Coins", "Don't Loose Customer", "Don't Remove Tools From Storage",
    "Finish Within The Time Limit", "Perform", "times", "Congrats!! You hit the coin target.",
    "Sorry!! You Failed To Hit The Coin Target.", "Congrats! You Serve All The Customer.",
    "Sorry!! You Loose The Customer.", "Congrats! You Didn't Remove Tool From Storage.",
    "Sorry!! You Removed The Tool From Storage.", "Congrats! You Completed The Level Within Time Limit.",
    "Sorry!! You Failed To Complete The Level Within Time Limit.", "Congrats! You Hit The Activity Target.",
    "Sorry!! You Failed To Hit The Activity Target.", "Ring", "Earring", "Necklash", "Braclate", "lipstick",
    "Blush", "Eyeliner", "EyeShadow", "Nail Sharpner", "Nail Cleaner", "Nail Perfume", "Nail Cutter",
    "Nail Twizzer", "Nail Color", "Shoes", "Measure Tap", "Change", "Hat", "Cloth Pair", "Cloth Selection",
    "Rile Select", "Cloth Select",
    # level start popup
    "Let's Play", "Level", "PLAY", "Goal", "Earn 100 Coins!",
    # salon floor sign and badges
    "Close", "Open", "NEW",
    # level end
    "Sorry!! You failed to earn 1 star.",
    # tool table
    "No Need To Pick Up Tools",
    # in-level top panel
    "Tips", "Quick!", "Nice!", "Cool!", "Great!", "Combo!",
    # success popup
    "Level Completed", "Level ", "Completion Reward", "Watch Ad For",
    # fail popup
    "Level Failed",
    # pause screen
    "Options", "On", "Off",
    # walk-through hints
    "Hello", "Tap on the customer", "Tap on Sewing Machine", "Tap on Cloth.", "Come back to the customer",
    "Take the coins & check out the customer", "Tap on the ChangeRoom", "Tap on the Chair",
    "Tap on this Place", "Tap on the This Place", "Take this tool", "Tap on the Customer",
    "Tap on this Shoes", "Tap On The Button To Serve All The Customers", "Tap on the Upgrade Button",
    # service popup titles
    "Apply The Right Nail Polish", "Mix The Right Chemicals", "Match The Right Pair Of Earrings",
    "Customize The Required Ring", "Make A Correct Pair Of Costume", "Apply An Attractive Lipstick",
    "Match The Shape Of Eyebrows", "Match The Right Measurement",
    # level map
    "Daily Challenges",
    # power-up screen
    "Speed Up Shop Women", "Extra Tip", "Serve Customer Directly", "More Customer",
    "Complete Running Process", "POWER UP", "LEVEL", "SELECT ANY ONE POWER UP", "WATCH AD", "USE",
    "START GAME", "POWER UP UNLOCK AT LEVEL ",
    # daily challenge
    "New Challenges In", "Classic Challenge", "Watch 3 Ads To Get Diamonds", "Server Challenge",
    "Treat 50 Customers In A Day", "Power Up Challenge", "Use 2 Power Ups In One Level In A Day",
    "Completion Challenge", "Complete 5 Levels In A Day", "Ionic Challenge", "Get 1000 Coins In A Day",
    "Master Challenge", "Play 3 Levels Without Losing Any Customers", "Completed", "Claim", "Claimed",
    # daily reward
    "DAILY REWARD", "PICK ANY ONE", "MISS OUT", "Watch Ad To\n  Pick One More",
    # achievements
    "Power Up Player", "Use Any Power Up For 20 Times", "Super Power", "Use Any Power Up For 50 Times",
    "Cashier", "Perform Cashout Combo For 50 Times", "More Cash", "Perform Cashout Combo For 100 Times",
    "Mr. Server", "Serve 50 Customers", "Fashion Service", "Serve 250 Customers", "Best Server",
    "Serve 500 Customers", "Make Us Artist", "Perform Make Up For 150 Customers", "Nail Polisher",
    "Perform Nail Treatment For 150 Customers", "Sewer Machine Operator", "Make 150 Clothes On The Machine",
    "Measurement Skill", "Take Measurements Of 150 Customers", "Jewelry Love",
    "Sell Jewelry To 150 Customers", "Have A Seat", "Unlock All The Waiting Chairs", "Classic Clothes",
    "Sell Clothes To 150 Customer", "Wait Less", "Fully Upgrade All The Waiting Chairs", "Jewelry Chair",
    "Unlock All The Jewelry Chairs", "More Sewer Machine", "Unlock All The Sewer Machines",
    "Nail Treatments", "Unlock All The Nail Treatment Chairs", "Makeup Space",
    "Unlock All The Makeup Chairs", "Sell All", "Unlock All The Items", "Let's Grab",
    "Unlock All The Storage", "Super Man", "Complete 15 levels without losing any customer",
    "Beginner Service", "Reach to level 10", "Mediocre Service", "Reach to level 30", "Super Service",
    "Reach to level 50", "Achievements", "Reward", "Achieved", "Achievement Unlock",
    "Achievement Is Completed",
    # settings
    "Setting", "Connect", "Sound", "Music", "Leaderboard", "Achievement", "More App Ad", "Rate Us",
    "Privacy Policy", "And", "Terms of service", "Sign In", "Sign Out",
    "Failed to sign in. Please check your internet connection and try again!",
    # rate-us popup
    "Rate The Game", "Rate Us & Give Your Precious Review!", "Then Please Rate Us & Give Review",
    "Rate Now", "Later",
    # language selection
    "Language Selection",
    # upgrade catalogue
    "Upgrade To Increase Customer Patience", "Get More Coins", "Comfort Level Increase",
    "Upgrade To Get Extra Coins On Serving", "Customer's Patience Increase",
    "Upgrade To Get A Better Design", "Fully Upgraded", "Waiting Chair",
    "Jeweler Chair", "MakeUp Chair", "Nail Chair", "Changing Room", "Hat Selection", "Cloth Showcase",
    "Makeup Kit", "Jewellery", "Nail Tools", "Sewing Machine", "Footwear", "Makeup Chair",
    # shop
    "Coin", "Diamond", "Store", "Watch Ad\nFor Free Coins", "Watch Ad For\nFree Diamonds",
    "Watch Ad\nFor Free Store", "Ad Will be\nAvailable in",
    # not-enough-currency popup
    "Sorry!! You Don't Have Enough Coins To Complete The Purchase.",
    "Sorry!! You Don't Have Enough Diamonds To Purchase.", "Sorry!! You Don't Have Enough Store To Play.",
    "Insufficient Coins", "Insufficient Diamonds", "Insufficient Store",
    # upgrade popup
    "Recommended", "Chair", "Tools", "Upgraded", "Sorry, Chairs Are Locked Now.",
    "Sorry, Cabin Is Locked Now.", "No Recommendation Yet! Come Later.",
]

# Texts that may or may not be looked up; a key nobody asks for costs nothing.
OPTIONAL_KEYS = [
    "Loading...", " Inch", "Alert", "Double Coins",
    "₹ 80", "₹ 259", "₹ 399", "₹ 990", "₹ 10", "₹ 45", "₹ 120", "₹ 250",
]


def fail(message):
    sys.exit(f"make_translations: {message}")


def keys():
    if len(KEYS) != EXPECTED_KEYS:
        fail(f"{len(KEYS)} keys, expected {EXPECTED_KEYS}")
    if len(OPTIONAL_KEYS) != EXPECTED_OPTIONAL:
        fail(f"{len(OPTIONAL_KEYS)} optional keys, expected {EXPECTED_OPTIONAL}")
    everything = KEYS + OPTIONAL_KEYS
    unused = sorted(set(TEXTS) - set(everything))
    if unused:
        fail(f"translations of texts the table does not hold: {unused!r}")
    seen = set()
    for key in everything:
        if key in seen:
            fail(f"{key!r} is listed twice")
        seen.add(key)
    return everything


def is_price(key):
    return key.startswith("\u20b9 ")


def shape(text):
    """What a translation must keep of its text: the blanks at its ends, its line breaks and its
    placeholders."""
    return (len(text) - len(text.lstrip(" ")), len(text) - len(text.rstrip(" ")), text.count("\n"),
            sorted(re.findall(r"%[-+ #0-9.]*[a-zA-Z]", text)))


def translations(key):
    if is_price(key):
        return [key] * LANGUAGES
    if key not in TEXTS:
        fail(f"{key!r} has no translations")
    values = [key] + list(TEXTS[key])
    if len(values) != LANGUAGES:
        fail(f"{key!r} has {len(values) - 1} translations, expected {LANGUAGES - 1}")
    for value in values[1:]:
        if not value.strip() or shape(value) != shape(key):
            fail(f"{value!r} does not keep the blanks, line breaks or placeholders of {key!r}")
    return values


def render():
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key in keys():
        out.append(f"  <key>{escape(key)}</key>")
        out.append("  <array>")
        out += [f"    <string>{escape(v)}</string>" for v in translations(key)]
        out.append("  </array>")
    out += ["</dict>", "</plist>", ""]
    return "\n".join(out)


def verify(content, expected):
    """Reads the table back as a plist reader would: every key intact, whitespace and all."""
    table = plistlib.loads(content.encode("utf-8"))
    if list(table) != expected:
        lost = [k for k in expected if k not in table]
        fail(f"{len(table)} keys read back, expected {len(expected)}; not read back intact: {lost!r}")
    for key, values in table.items():
        if not isinstance(values, list) or len(values) != LANGUAGES or values[0] != key:
            fail(f"{key!r} reads back as {values!r}, not {LANGUAGES} strings starting with the key")


def main(argv):
    content = render()
    verify(content, keys())
    count = len(KEYS) + len(OPTIONAL_KEYS)
    if "--check" in argv:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != content:
            fail(f"{OUTPUT} is out of date; run make_translations.py")
        print(f"{OUTPUT.name}: up to date, {count} keys")
        return
    OUTPUT.write_text(content, encoding="utf-8")
    print(f"wrote {OUTPUT} ({count} keys, {LANGUAGES} strings each)")


if __name__ == "__main__":
    main(sys.argv[1:])
