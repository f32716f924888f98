#!/usr/bin/env bash
# Makes the whole asset pack again and checks it. The files in assets/ are generated and
# committed; run this after changing a generator.
#
# Needs sox with libsox-fmt-mp3 for the sounds, and Debian's python3-pil (the system
# interpreter has it) for the pictures. make_images_tsv.py and check_pack.py collect the
# picture names from the game's design text: give its path as the argument, or set
# PLOVENHART_GAME_TEXT; without it they keep the names already in assets/images.tsv.
#
# What comes from where:
# - make_pictures.py draws every picture.
# - make_figures.py draws the customers' and the stylist's parts (heads, faces by mood, hair,
#   bodies, arms, legs) into assets/figures/ from the body table in figure_art.py;
#   make_skeletons.py hangs them on each view's bones with the animations' keys from
#   figure_rig.py.
# - make_translations.py writes Multilanguage.plist from translation_texts.py (language ids:
#   0 English, 1 Spanish, 2 French, 3 German, 4 Portuguese, 5 Russian, 6 Italian, 7 Turkish).
# - make_language_pictures.py draws the language picker's flags and names (LS_Flag_1.png to
#   LS_Flag_8.png, LS_FlagText_1.png to LS_FlagText_8.png, in picker order: English, German,
#   French, Russian, Spanish, Portuguese, Turkish, Italian) and the desktop more-apps picture.
set -euo pipefail
cd "$(dirname "$0")/../.."

if [ $# -gt 0 ]; then export PLOVENHART_GAME_TEXT="$1"; fi

for generator in images_tsv floor_map figures skeletons particles translations language_pictures pictures; do
  /usr/bin/python3 "scripts/assets/make_$generator.py"
done
bash scripts/assets/make_sounds.sh
/usr/bin/python3 scripts/assets/check_pack.py
