#!/bin/sh
# The Debian packages the asset generator needs (cairo for pictures, pngquant, zopfli, advancecomp and numpy to
# write them small; fluidsynth, a GM soundfont, espeak-ng and lame for sounds; the fonts it draws
# with), only those missing.
exec sh "$(dirname "$0")/../install-missing.sh" assetgen \
    python3 python3-cairo python3-numpy pngquant zopfli advancecomp fluidsynth fluid-soundfont-gm espeak-ng lame fonts-dejavu-core fonts-urw-base35
