#!/usr/bin/env bash
# Renders the committed 16 x 16 and 32 x 32 icons, and the Windows icon holding both, from the
# scalable emblem. Run it after changing kelvo-demo.svg and commit the results; the build uses
# the committed files, so it needs no SVG renderer. Needs rsvg-convert (Debian package
# librsvg2-bin) and ImageMagick (imagemagick).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32; do
    rsvg-convert --width "$size" --height "$size" kelvo-demo.svg --output "kelvo-demo-$size.png"
done
convert kelvo-demo-16.png kelvo-demo-32.png kelvo-demo.ico
