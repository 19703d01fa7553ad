#!/usr/bin/env bash
# Copies the seed inputs of one harness kind into a folder: the shipped content of that kind, the
# end-to-end input scripts, and the save files kept beside this script.
#   fuzz/seeds.sh KIND FOLDER
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
kind="$1"
out="$2"
mkdir -p "$out"
case "$kind" in
  scene) cp "$root"/content/scenes/*.json "$out"/ ;;
  template) cp "$root"/content/templates/*.json "$out"/ ;;
  project) cp "$root"/content/project.json "$out"/ ;;
  controller) cp "$root"/content/anim/*.controller.json "$out"/ ;;
  clip) cp "$root"/content/anim/clips/*.json "$out"/ ;;
  text) cp "$root"/content/resources/Text/*.txt "$out"/ ;;
  script) cp "$root"/tests/e2e/scripts/*.json "$out"/ ;;
  save) cp "$here"/seeds/save/* "$out"/ ;;
  savetext) cp "$here"/seeds/savetext/* "$out"/ ;;
  *) echo "fuzz/seeds.sh: unknown kind '$kind'" >&2; exit 2 ;;
esac
