#!/usr/bin/env bash
# A virtual screen with a window manager for looking at the program as a user does:
#   scripts/look.sh start :N   starts Xvfb and openbox on display :N (1600x1000)
#   scripts/look.sh shot :N FILE.png   saves what the screen shows
#   scripts/look.sh stop :N
# Then run the program there, e.g. `DISPLAY=:N ZELM_DATA=/tmp/mydata ./run`, and drive it with xdotool.
set -euo pipefail

need=(xvfb openbox x11-apps x11-utils imagemagick xdotool)
missing=()
for p in "${need[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmd=${1:-}
display=${2:-}
[[ "$display" =~ ^:[0-9]+$ ]] || { echo "usage: $0 start|shot|stop :N [FILE.png]" >&2; exit 2; }
state=/tmp/zelm-look${display#:}

case "$cmd" in
start)
    mkdir -p "$state"
    Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
    DISPLAY=$display openbox >"$state/openbox.log" 2>&1 &
    echo $! >"$state/openbox.pid"
    echo "DISPLAY=$display"
    ;;
shot)
    file=${3:?file}
    # xwd draws pop-up menus and message boxes black here; ImageMagick reads the screen whole.
    /usr/bin/import -display "$display" -window root "png:$file"
    echo "$file"
    ;;
stop)
    for p in openbox xvfb; do
        [ -f "$state/$p.pid" ] && kill "$(cat "$state/$p.pid")" 2>/dev/null || true
    done
    rm -rf "$state"
    ;;
*)
    echo "usage: $0 start|shot|stop :N [FILE.png]" >&2
    exit 2
    ;;
esac
