#!/usr/bin/env python3
"""Writes assets/images.tsv: every picture name the game loads, with the size its placeholder gets.

Usage: make_images_tsv.py [game-text] [--check]

The names are collected from the game's design text (its path as the argument, or in the
environment variable PLOVENHART_GAME_TEXT): every quoted "*.png" name, with the "%d" patterns expanded over the ranges
below. Without that text, the names already in assets/images.tsv are kept and only the sizes are
rewritten. --check writes nothing and fails when the file on disk differs.

A real PNG dropped into assets/ later wins over its row here; the sizes below only matter until
then. They are chosen so that tap areas, layouts written as fractions of a parent's size and the
"w/2, h/2" positions land where the game expects them.
"""
import os
import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
DEFAULT_TEXT = Path(os.environ["PLOVENHART_GAME_TEXT"]) if os.environ.get("PLOVENHART_GAME_TEXT") else None
OUTPUT = REPO / "assets" / "images.tsv"
EXPECTED_COUNT = 711
DEFAULT_SIZE = (64, 64)


def span(a, b):
    return list(range(a, b + 1))


# Ranges of the patterns: one list per "%d", in order of appearance.
PATTERN_RANGES = {}


def ranges(values, *patterns):
    for p in patterns:
        PATTERN_RANGES[p] = values


ranges([span(1, 1)], "HNP_Hand_%d", "LNP_Leg_%d")
ranges([span(0, 2)], "UP_TabImage_%d")
ranges([span(0, 7)], "DR_Item_%d")
ranges([span(1, 2)],
       "CLTHSELECT_BoyGirl%d", "CLTHSELECT_BoyGirl%dYes1", "CLTHSELECT_BoyGirl%dYes2",
       "CLTHSELECT_BoyGirl%dNo1", "CLTHSELECT_BoyGirl%dNo2", "HT_Statue%d", "PA_ClothDesk2Cloth%d",
       "UP_WaitingChair_%d", "UP_OrnamentsChair_%d", "UP_MakeUpChair_%d", "UP_NailChair_%d",
       "UP_ChangeRoom_%d", "UP_Hat_Tool_%d", "UP_Cloth_Tool_%d", "UP_Makeup_Tool_%d",
       "UP_Jwell_Tool_%d", "UP_Nail_Tool_%d", "UP_Machine_Tool_%d", "UP_Shoes_Tool_%d")
ranges([span(2, 4)], "PauseBtn_%d")
ranges([span(1, 3)],
       "DR_CoinBox_UpAnim_%d", "TopPanelBTNSymbol%d",
       "PA_Wait_Chair%d", "PA_ChangingRoom%d", "PA_ChangingRoomClose%d", "PA_JW_Chair%d",
       "PA_MKUp_Chair%d", "PA_Nail_Chair%d", "PA_Clothdesk1Stand%d", "PA_Colorcloth%d", "PA_Machine%d",
       "RCG_Top_Thumb%d", "RCG_Skirt_Thumb%d", "RCB_Shirt_Thumb%d", "RCB_Jeans_Thumb%d",
       "RCG_Use_Top%d", "RCG_Use_Skirt%d", "RCB_Use_Tshirt_%d", "RCB_Use_Jeans_%d")
# The sets are picked by set level and by picture number 1-3; 1-4 covers both.
ranges([span(1, 4)],
       "PA_Jewellery%d", "PA_MKUp_MirrorSet%d", "PA_Nail_MirrorSet%d",
       "EP_Left_Thumb%d", "EP_Right_Thumb%d", "EP_UseLeft_Earring_Shadow%d",
       "EP_UseRight_Earring_Shadow%d", "EP_UseLeft_Earring_Thumb%d", "EP_UseRight_Earring_Thumb%d",
       "HNP_Thumb%d", "HNP_MoveStick%d", "HNP_Thinking_Item%d",
       "Lp_Thumb%d", "Lp_Movestick%d", "LP_Use_LipStick%d",
       "RP_Ring_Thumb%d", "RP_Diamond_Thumb%d", "RP_Thinking_Ring%d", "RP_Thinking_Diamond%d",
       "RP_MainRing%d", "RP_MainDiamond%d")
ranges([span(1, 5)], "HT_Thumb%d", "MS_Coin%d", "MS_Diamond_%d", "MS_StoreObject_%d",
       "HNP_imgNail1_%d", "LNP_imgNail4_%d")
ranges([span(1, 6)], "Cyclone_%d")
ranges([span(1, 8)], "EBP_Panel_Thumb%d", "PP_Thumb%d", "PP_Panel_Thumb%d", "LS_Flag_%d",
       "LS_FlagText_%d", "Use_ThumbL_%d", "Use_ThumbR_%d", "Use_Thumb_ColorL_%d", "Use_Thumb_ColorR_%d")
# Tool index + 1; 23-25 are the sewing-machine items.
ranges([span(1, 25)], "PA_Accessories%d", "ST_Accessories%d")
ranges([span(1, 2), span(1, 6)], "CLTHSELECT_cloththumb%d_%d")
ranges([span(1, 2), span(1, 5)], "HT_Hat%d_%d")
ranges([span(1, 4), span(1, 5)], "HNP_imgNail%d_%d", "LNP_imgNail%d_%d")
# Shoe level x tool index + 1 of the four shoe tools.
ranges([span(1, 4), span(19, 22)], "PA_AccessoriesShoesUp%d_%d", "ST_Accessories%d_%d")

# Frames of a range the text names only by its ends ("_0" to "_3").
HIDDEN_NAMES = ["ThinkingExlamation_1", "ThinkingExlamation_2"]
# Ours: the locked level thumbnail and the floor map's tile set.
EXTRA_NAMES = ["LevelScreen_Thumb_Disable", "ShopTileSet"]


def n(prefix, a, b, suffix=""):
    return [f"{prefix}{i}{suffix}" for i in range(a, b + 1)]


def grid(fmt, first, second):
    return [fmt % (i, j) for i in first for j in second]


# (names, width, height); ".png" left out. Every name here must be one the game loads.
SIZES = [
    # Full-screen backgrounds.
    (["PlayArea_BG", "LevelBG", "MS_Bg"], 1136, 640),
    (["Splash"], 1024, 768),
    (["Complete_PopupBg_Dark"], 1136, 768),
    # Salon floor stations.
    (n("PA_Wait_Chair", 1, 3), 100, 110),
    (n("PA_ChangingRoom", 1, 3) + n("PA_ChangingRoomClose", 1, 3), 130, 200),
    (n("PA_JW_Chair", 1, 3) + n("PA_MKUp_Chair", 1, 3) + n("PA_Nail_Chair", 1, 3), 90, 70),
    (n("PA_Clothdesk1Stand", 1, 3), 60, 50),
    (n("PA_Colorcloth", 1, 3), 150, 120),
    (["PA_CLTH_Cupboard"], 140, 150),
    (["PA_ClothDesk2"], 120, 100),
    (n("PA_Machine", 1, 3), 80, 80),
    (["PA_BillingPC"], 60, 60),
    # Floor map tile set: two 8 x 8 tiles side by side.
    (["ShopTileSet"], 16, 8),
    # Tools, wishes and storage.
    (n("PA_Accessories", 1, 25) + grid("PA_AccessoriesShoesUp%d_%d", span(1, 4), span(19, 22))
     + ["PA_Think_ClothPairImg", "PA_Think_ClothSelectionImg", "PA_Think_Doctor"], 48, 48),
    (n("ST_Accessories", 1, 25) + grid("ST_Accessories%d_%d", span(1, 4), span(19, 22)), 80, 80),
    (["DC_StoragePanelThumb_1", "DC_StoragePanelThumb_2"], 50, 50),
    (["DC_StoragePanel"], 276, 60),
    (["PlayAreaPauseBTN"], 70, 70),
    (["PU_Serve_Directly"], 70, 60),
    (["CommonShopOpenBoard"], 140, 140),
    # Head bubble.
    (["PA_ThinkingPopupTop", "PA_ThinkingPopupTopFill", "PA_ThinkingPopupTopFillRed",
      "PA_ThinkingPopupTopSide", "PA_ThinkingPopupTopFillSide", "PA_ThinkingPopupTopFillSideRed"], 76, 84),
    (["PA_CharHeadCoin", "CharPopup_Coin"], 40, 40),
    # Marks on the floor.
    (["CommonItemUnlockNewPopup"], 80, 80),
    (["RecomRaysPlayArea"], 160, 160),
    (["CommonPanel_ItemProgressBarback_Green"], 64, 62),
    (["CommonPanel_ItemProgressBar"], 56, 56),
    (n("Cyclone_", 1, 6), 160, 240),
    # In-level top panel.
    (["PA_TopPanel_BG"], 520, 50),
    (["PA_TopPanel_CP_BG", "PA_TopPanel_CP_ProgressFill"], 230, 32),
    (["PA_TopPanel_TimerBG", "PA_TopPanel_CustomerBGPanel"], 120, 30),
    (["PA_TopPanel_CustomerBG"], 62, 26),
    (["PA_TopPanel_CP_StarBG", "PA_TopPanel_CP_StarFill"], 30, 30),
    (["PA_TopPanel_CP_CoinUPCoin"], 28, 28),
    # Result popups.
    (["SP_Progresss", "SP_Progresss2"], 490, 36),
    (["CommonRetry", "CommonNext", "CommonLevel"], 180, 80),
    (["SP_CoinScoreBord"], 194, 56),
    (["SP_VideoBtn"], 200, 70),
    (["SP_Popup"], 560, 420),
    (["Sp_UperSideCoin", "Sp_UperSideDiamond"], 150, 54),
    # Pause screen and switches.
    (n("PauseBtn_", 2, 4), 260, 90),
    (["Pause_Panel"], 700, 500),
    (["Settings_PanelOn", "Settings_PanelOff"], 130, 50),
    (["Settings_MusicOn", "Settings_MusicOff", "Settings_SoundOn", "Settings_SoundOff"], 40, 40),
    # Hints.
    (["Hint_CircleForClipping", "Hint_CircleBoundary"], 216, 216),
    (["HitPopup"], 450, 140),
    (["Hint_Character"], 120, 170),
    (["HandIndicaiton"], 80, 100),
    (["RoundIndication"], 100, 100),
    (["ArrowIndication"], 80, 60),
    # Exit popup.
    (["EP_BG"], 668, 420),
    (["EP_Button"], 190, 80),
    (["Ep_Close"], 70, 70),
    # Level start popup.
    (["WL_PopupBG"], 760, 460),
    (["WL_Popup_Leftpopup", "WL_Popup_Rightpopup"], 256, 330),
    (["WL_Popup_PlayBTN"], 190, 76),
    (["WC_WatchVideo_Icon"], 260, 72),
    # Service popup frame.
    (["Common_Popup_Back"], 900, 560),
    (["Common_ProGrass_Bg"], 400, 44),
    (["Common_ProGrass"], 380, 24),
    (["BPCheckUp_Heart", "BPCheckUp_HeartEmpty"], 50, 45),
    # Service games.
    (n("HNP_Thumb", 1, 4) + n("Lp_Thumb", 1, 4), 80, 95),
    (grid("HNP_imgNail%d_%d", span(1, 4), span(1, 5)) + grid("LNP_imgNail%d_%d", span(1, 4), span(1, 5)), 40, 50),
    (n("HNP_MoveStick", 1, 4), 120, 160),
    (n("Lp_Movestick", 1, 4), 60, 140),
    (["close1"], 40, 40),
    (n("PP_Thumb", 1, 8), 64, 110),
    (n("EP_Left_Thumb", 1, 4) + n("EP_Right_Thumb", 1, 4) + n("RP_Ring_Thumb", 1, 4)
     + n("RP_Diamond_Thumb", 1, 4), 80, 90),
    (n("RCG_Top_Thumb", 1, 3) + n("RCB_Shirt_Thumb", 1, 3), 90, 120),
    (n("RCG_Skirt_Thumb", 1, 3) + n("RCB_Jeans_Thumb", 1, 3), 90, 150),
    (grid("CLTHSELECT_cloththumb%d_%d", span(1, 2), span(1, 6)), 90, 150),
    (n("HT_Thumb", 1, 5), 90, 64),
    (n("EBP_Panel_Thumb", 1, 8), 120, 45),
    (n("Use_ThumbL_", 1, 8) + n("Use_ThumbR_", 1, 8) + n("Use_Thumb_ColorL_", 1, 8)
     + n("Use_Thumb_ColorR_", 1, 8), 140, 60),
    (["MP_Next", "MP_Prev"], 70, 70),
    (["MP_MeasureTape"], 460, 80),
    (["MP_MeasureTapeMain"], 1200, 80),
    # Large pictures of the service popups.
    (["HNP_Background", "PP_Background", "EP_Background", "RP_Background", "RCB_Background",
      "LP_Background", "MP_Background", "EBP_Background", "HT_PopupInner", "CLTHSELECT_clothInner"], 640, 440),
    (["HNP_Hand_1", "LNP_Leg_1", "HT_Statue1", "HT_Statue2", "RCG_Stechyu", "RCB_Stechyu"]
     + [f"CLTHSELECT_BoyGirl{g}{s}" for g in (1, 2) for s in ("", "Yes1", "Yes2", "No1", "No2")], 220, 360),
    # Level map.
    (["LevelScreen_Thumb_Enable", "LevelScreen_Thumb_Disable"], 140, 150),
    (["CommonHome", "UpgradeBTN", "Setting_Achv", "Setting_Multi", "LeaderBoard_thumb", "Setting_Setting"], 80, 80),
    (["Setting_Daily_Challenge"], 190, 70),
    (["LevelTotalStarBG"], 184, 38),
    (["LevelNext", "LevelPrev"], 80, 100),
    # Currency bar.
    (["TP_panel"], 170, 50),
    (["TopPanelMainPanel"], 560, 70),
    (n("TopPanelBTNSymbol", 1, 3), 40, 40),
    (["DailyCoinTimer"], 116, 46),
    # Power-up screen.
    (["PU_Popup", "PU_LockPopup"], 206, 270),
    (["PU_USE", "PU_watch-ad"], 180, 48),
    (["PU_USE_Btn"], 160, 46),
    (["PU_USEBIG"], 220, 80),
    (["PU_CloseBtn", "PU_USE_Counter_Btn"], 40, 40),
    (["Setting_Back"], 70, 70),
    (["PU_NORTHEN-DELIGHT"], 276, 62),
    # Title screen.
    (["MS_PlayBtn"], 220, 110),
    (["MS_title"], 600, 300),
    # Daily challenge.
    (["DC_Popup2"], 228, 300),
    (["DC_CoinPanel"], 228, 60),
    (["DC_Popup"], 732, 480),
    (["DC_TImePanel"], 228, 90),
    (["DailyChallange_ScoreBG"], 50, 34),
    (["DC_ProgressBG"], 180, 22),
    (["DC_ProgressFill"], 176, 18),
    # Daily reward.
    (["DR_CoinBox"], 130, 120),
    (["DR_CoinPanel"], 108, 28),
    (["DR_MISSOUT"], 150, 60),
    (["DR_WatchVideo"], 240, 72),
    (["DR_Popup"], 700, 420),
    # Achievements.
    (["AC_PopUp"], 680, 480),
    (["ACV_Holder"], 600, 110),
    (["AchivRewardBtn", "AchivmentClaimBack"], 130, 60),
    (["AC_ProgressBack"], 260, 30),
    (["AC_ProgressFill"], 214, 24),
    (["AC_BtnCoin"], 30, 30),
    (["AC_NameHolder"], 260, 60),
    # Settings.
    (["Settings_leaderboard", "Settings_achivement", "Settings_credit", "Settings_rate-us"], 220, 58),
    (["Settings_sign-out"], 188, 50),
    (["Settings_Popup"], 700, 480),
    (["SP_UnderLIne1"], 120, 4),
    (["SP_UnderLIne2"], 180, 4),
    # Rate-us.
    (["Setting_RS_Popup"], 700, 440),
    (["Setting_LikeBtn"], 200, 70),
    (["Setting_Stars"], 300, 60),
    (["IG_Line"], 500, 6),
    # Language selection.
    (n("LS_Flag_", 1, 8), 110, 80),
    (["LS_button"], 180, 56),
    (n("LS_FlagText_", 1, 8), 150, 40),
    (["LS_Popup"], 880, 470),
    # Shop.
    (["MS_PopUp3"], 170, 180),
    (["MS_PopUp2"], 280, 300),
    (["CWF_HighlightBtn", "CWF_SimpleBtn"], 220, 60),
    (["MS_PopUp"], 760, 420),
    (["MS_PanelCoin", "MS_PanelCoin1", "MS_DiamondPanel", "MS_SroreItemPanel"], 140, 44),
    # Not-enough-currency popup.
    (["IC_BG"], 644, 380),
    (["SC_Store", "SC_Store1", "SC_Store2"], 240, 80),
    # Upgrade popup.
    (["ToolUpgradePopUp"], 214, 330),
    (["UP_TABNormal", "UP_TABSelected"], 240, 62),
    (["UP_PanelCoin"], 130, 40),
    (["ToolUpgrade_DotCount_1", "ToolUpgrade_DotCount_2"], 20, 20),
    ([f"{p}_{i}" for p in ("UP_WaitingChair", "UP_OrnamentsChair", "UP_MakeUpChair", "UP_NailChair",
                           "UP_ChangeRoom", "UP_Hat_Tool", "UP_Cloth_Tool", "UP_Makeup_Tool",
                           "UP_Jwell_Tool", "UP_Nail_Tool", "UP_Machine_Tool", "UP_Shoes_Tool")
      for i in (1, 2)], 150, 150),
]


def fail(message):
    sys.exit(f"make_images_tsv: {message}")


def expand(pattern):
    lists = PATTERN_RANGES.get(pattern)
    if lists is None:
        fail(f'no range for the pattern "{pattern}.png"; add it to PATTERN_RANGES')
    if len(lists) != pattern.count("%d"):
        fail(f'"{pattern}.png" has {pattern.count("%d")} numbers but {len(lists)} ranges')
    if len(lists) == 1:
        return [pattern % i for i in lists[0]]
    return grid(pattern, lists[0], lists[1])


def names_from_text(text):
    quoted = sorted(set(re.findall(r'"([^"]*)\.png"', text)))
    names = set()
    for base in quoted:
        names.update(expand(base) if "%d" in base else [base])
    unused = set(PATTERN_RANGES) - {b for b in quoted if "%d" in b}
    if unused:
        fail("ranges for patterns the game no longer loads: " + ", ".join(sorted(unused)))
    return names | set(HIDDEN_NAMES) | set(EXTRA_NAMES)


def names_from_manifest(path):
    if not path.exists():
        fail(f"neither the game text nor {path} is there to take the names from")
    names = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        if line and not line.startswith("#"):
            names.add(line.split("\t")[0].removesuffix(".png"))
    return names


def sized(names):
    size = {}
    for group, w, h in SIZES:
        for name in group:
            if name not in names:
                fail(f'the size table names "{name}.png", which the game never loads')
            if name in size and size[name] != (w, h):
                fail(f'"{name}.png" is given two sizes')
            size[name] = (w, h)
    return {name: size.get(name, DEFAULT_SIZE) for name in names}


def render(names):
    rows = sized(names)
    return "".join(f"{name}.png\t{w}\t{h}\n" for name, (w, h) in sorted(rows.items(), key=lambda r: r[0] + ".png"))


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    text_path = Path(args[0]) if args else DEFAULT_TEXT
    if text_path and text_path.is_file():
        names = names_from_text(text_path.read_text(encoding="utf-8"))
    else:
        print(f"make_images_tsv: no game text {'given' if text_path is None else 'at ' + str(text_path)}; keeping the names of {OUTPUT.name}")
        names = names_from_manifest(OUTPUT)
    if len(names) != EXPECTED_COUNT:
        fail(f"{len(names)} picture names, expected {EXPECTED_COUNT}")
    content = render(names)
    if check:
        if not OUTPUT.exists() or OUTPUT.read_text(encoding="utf-8") != content:
            fail(f"{OUTPUT} is out of date; run make_images_tsv.py")
        print(f"{OUTPUT.name}: {len(names)} names, up to date")
        return
    OUTPUT.write_text(content, encoding="utf-8")
    print(f"wrote {OUTPUT} ({len(names)} names)")


if __name__ == "__main__":
    main(sys.argv[1:])
