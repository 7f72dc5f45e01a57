#!/usr/bin/env bash
# Pictures of the signed-in screens, taken with the game's own --screenshot against the embedded
# game server, in a scratch home so that no account or setting of the maintainer's is touched:
#
#   bash tools/pictures.sh OUTDIR        (after `bash tools/play.sh` or `cmake --build build`)
#
# The runs share the scratch home, so each goes on from where the one before left the account:
#   1. a new guest (--guest): its first account load opens the loading screen of the tutorial
#      battle, held for the tap ................................................ loading.png
#   2. the remembered guest signs in by itself; --after-sign-in opens the named screen in place of
#      the tutorial battle, which waits for a later start:
#      the main menu ............................................................ main-menu.png
#      the mode selection, with its tutorial overlay of the first visit ........ mode-selection-tutorial.png
#      and, once the device has the guest's tutorial marked finished (as its
#      FINISH button marks it), without ........................................ mode-selection.png
#      the leaderboard: the 24 computer-made players of the embedded server ..... leaderboard.png
# Each picture is the last of the run's frames (1/60 s each); the frame numbers leave the server's
# answers time to arrive. GLYPHWRIGHTS names another game binary; KEEP_HOME=1 keeps the scratch
# home and prints where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: bash tools/pictures.sh OUTDIR}
mkdir -p "$out"
game=${GLYPHWRIGHTS:-./build/app/glyphwrights}
[[ -x $game ]] || { echo "pictures: no game at $game (bash tools/play.sh builds it)" >&2; exit 1; }
home=$(mktemp -d)
if [[ ${KEEP_HOME:-0} == 1 ]]; then echo "pictures: scratch home $home"; else trap 'rm -rf "$home"' EXIT; fi
export XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# This scratch device has closed the early-access notice for good ("Do not show this again").
mkdir -p "$XDG_CONFIG_HOME/glyphwrights"
printf '{"ints":{"AlwaysHideEAPrompt":1}}\n' >"$XDG_CONFIG_HOME/glyphwrights/settings.json"

shot() {
    local name=$1 frames=$2
    shift 2
    echo "pictures: $name.png (frame $frames) $*"
    "$game" --skip-intro --screenshot "$out/$name.png" --frames "$frames" "$@"
}

shot loading 240 --guest
shot main-menu 240 --after-sign-in MainMenu
shot mode-selection-tutorial 240 --after-sign-in GameTypeSelection
settings=$XDG_CONFIG_HOME/glyphwrights/settings.json
player=$(grep -o '"glyphwright": [0-9]*' "$settings" | grep -o '[0-9]*$')
sed -i "s/\"ints\": {/\"ints\": {\"GameTypeTutorial$player\": 1,/" "$settings"
shot mode-selection 240 --after-sign-in GameTypeSelection
shot leaderboard 240 --after-sign-in Leaderboards
