#!/usr/bin/env bash
# Installs the game into a scratch prefix and runs the installed program from
# another folder: it must find its content, its menu entry and its icon.
set -euo pipefail
build=$1
script=$(realpath "$2")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
module=$(cd "$prefix" && find lib* -path '*/picturn/picturn-video.so' 2>/dev/null | head -n 1)
[ -n "$module" ] || { echo "install_test: the video module is not installed"; exit 1; }
for f in bin/picturn "$module" share/applications/picturn.desktop share/icons/hicolor/256x256/apps/picturn.png \
         share/picturn/assets/scenes/main.scene.json share/picturn/assets/resources/puzzles/1.png; do
  [ -e "$prefix/$f" ] || { echo "install_test: $f is not installed"; exit 1; }
done
cd /
"$prefix/bin/picturn" --headless --script "$script"
echo "install_test: the installed game played its menu from /"
