#!/usr/bin/env bash
# test_e2e.sh BUILD APPDIR SCREENGRAB SHOTS
# A user's first session with the installed Tavinel, in an X server of the test's own: Fennick
# starts it, the keyboard (xdotool, from outside the process) makes a portfolio and buys shares,
# quotes come from `quotegate --source simulate`, the history opens, File > Exit, and the next
# start through Fennick brings the workspace back. tvpdump checks the file after each step.
# Pictures of the main steps go to SHOTS (or $TAVINEL_SCREENSHOT_DIR).
set -euo pipefail
build=$1 appdir=$2 screengrab=$3
shots=${TAVINEL_SCREENSHOT_DIR:-$4}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/install_tree.sh"

for tool in Xvfb xauth xdotool mcookie; do
    command -v "$tool" >/dev/null || {
        echo "FAIL: $tool is missing (scripts/install-deps installs it)" >&2
        exit 1
    }
done

tmp=$(mktemp -d)
# Ends the run in good time before ctest's limit, so the cleanup below still runs.
deadline=280
mkdir -p "$shots"
rm -f "$shots/failure.png"
pids=()
step="start"
last_shot=""

# Everything the program touches lives in the temporary folder.
export HOME=$tmp/home TMPDIR=$tmp/tmp XDG_RUNTIME_DIR=$tmp/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache XDG_STATE_HOME=$HOME/.local/state
export TAVINEL_CLASSES_HIVE=$tmp/classes.json XAUTHORITY=$tmp/client.auth
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER TAVINEL_QUOTE_SOURCE TAVINEL_STARTUP_REPORT
# Nothing of the session around: no input method between the keys and the fields, no scaling.
unset QT_IM_MODULE XMODIFIERS QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
mkdir -p "$HOME" "$TMPDIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"

log() { echo "[$(date +%T)] $*"; }

stop_pid() {
    local pid=$1
    kill -0 "$pid" 2>/dev/null || return 0
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
}

window_list() {
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        echo "  $id \"$(xdotool getwindowname "$id" 2>/dev/null)\""
    done
}

cleanup() {
    local rc=$?
    set +e
    kill "$watchdog" 2>/dev/null
    if [[ $rc -ne 0 ]]; then
        echo "FAIL at step: $step" >&2
        if [[ -n ${DISPLAY:-} ]]; then
            echo "windows on $DISPLAY:" >&2
            window_list >&2
            "$screengrab" "$shots/failure.png" >/dev/null 2>&1 && echo "screen: $shots/failure.png" >&2
        fi
        [[ -n $last_shot ]] && echo "last step's picture: $last_shot" >&2
        [[ -n ${portfolio:-} && -s ${portfolio:-} ]] && echo "--- $portfolio" >&2 && dump "$portfolio" >&2
        [[ -n ${settings:-} && -f ${settings:-} ]] && echo "--- settings" >&2 && cat "$settings" >&2
        for f in tavinel.log quotegate.log xvfb.log; do
            [[ -s $tmp/$f ]] || continue
            echo "--- $f (last 60 lines)" >&2
            tail -n 60 "$tmp/$f" >&2
        done
    fi
    # The last started first: the program, the gateway, then the X server.
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        stop_pid "${pids[i]}"
    done
    rm -rf "$tmp"
    exit $rc
}
trap cleanup EXIT
trap 'echo "FAIL: over ${deadline} s" >&2; exit 1' USR1
trap 'exit 1' INT TERM
mkfifo "$tmp/never"
{ read -rt "$deadline" <>"$tmp/never" || kill -USR1 $$ 2>/dev/null; } &
watchdog=$!

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || fail "waited ${limit} s for $what"
        sleep 0.2
    done
}

# The visible window whose title is TITLE (Qt adds " — Tavinel" to most), or none.
title_pattern() { echo "^$1( .+ Tavinel)?\$"; }
find_window() { xdotool search --onlyvisible --name "$(title_pattern "$1")" 2>/dev/null | head -n 1; }
no_window() { [[ -z $(find_window "$1") ]]; }

# wait_window TITLE: the window's id, once it is shown and has the keyboard. The test gives it
# the keyboard as a click on it would: without a window manager nobody hands the focus back to
# the main window when a dialog closes. A window that is being mapped refuses the focus for a
# moment, so both are tried again until the time is up.
focus_window() {
    local id
    id=$(find_window "$1")
    [[ -n $id ]] && timeout 5 xdotool windowfocus --sync "$id" 2>/dev/null && echo "$id"
}
wait_window() {
    local end=$((SECONDS + 90)) id
    until id=$(focus_window "$1"); do
        ((SECONDS < end)) || fail "no window \"$1\" with the keyboard within 90 s"
        sleep 0.2
    done
    echo "$id"
}

keys() { xdotool key --delay 80 "$@"; }
# Replaces the text of the field that has the focus.
type_field() {
    keys ctrl+a
    xdotool type --delay 40 "$1"
}

# A picture, half a second after the last key: the program paints a moment after it is told.
shot() {
    sleep 0.5
    last_shot=$shots/$1.png
    "$screengrab" "$last_shot" || fail "cannot take the picture $1"
}

pid_alive() { kill -0 "$1" 2>/dev/null; }
pid_gone() { ! kill -0 "$1" 2>/dev/null; }

dump() { "$app/tvpdump" "$1"; }

# tvpdump's JSON, read with awk: the text of FIELD in the first record of SECTION
# ("holdings" or "history"), the number of records in SECTION, a top-level value.
record_field() {
    awk -v section="\"$2\": [" -v field="\"$3\": " '
        index($0, section) { inside = 1; next }
        inside && /^ *\],?$/ { exit }
        inside && index($0, field) {
            value = substr($0, index($0, field) + length(field))
            sub(/,$/, "", value)
            print value
            exit
        }' <<<"$1"
}
count_records() {
    awk -v section="\"$2\": [" '
        index($0, section) { inside = 1; if ($0 ~ /\]/) exit; next }
        inside && /^ *\],?$/ { exit }
        inside && /^ *\{$/ { n++ }
        END { print n + 0 }' <<<"$1"
}
top_field() {
    sed -n "s/^ *\"$2\": \\(.*\\)\$/\\1/p" <<<"$1" | head -n 1 | sed 's/,$//'
}
# Two amounts agree to the cent.
same_amount() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; exit !(d < 0.005 && d > -0.005) }'; }

has_holding() { [[ $(count_records "$(dump "$portfolio")" holdings) -gt 0 ]]; }
has_quotes() {
    local last
    last=$(record_field "$(dump "$portfolio")" holdings m_dLastTrade)
    [[ -n $last ]] && awk -v v="$last" 'BEGIN { exit !(v > 0) }'
}

# Quote requests only (a request for /status names no ticker).
requests_served() { grep -cE ' tickers=[1-9][0-9]* status=200 ' "$tmp/quotegate.log" || true; }
more_requests_than() { (($(requests_served) > $1)); }

# --- 1. Install into a temporary prefix.
step="install"
prefix=$tmp/prefix
install_tree "$build" "$prefix" "$tmp/install.log" || fail "cmake --install failed"
app=$prefix/$appdir
for program in fennick tavinel quotegate tvpdump; do
    [[ -x $app/$program ]] || fail "$appdir/$program not installed"
done
log "installed into $prefix"

# --- 2. An X server of our own on a free display, closed to everyone without the cookie, and
# without key repeat: on a busy machine a key typed by xdotool may stay down long enough to repeat.
step="X server"
cookie=$(mcookie)
xauth -q -f "$tmp/server.auth" add :0 MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null ||
    [[ -s $tmp/server.auth ]] || fail "xauth cannot write the cookie"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -auth "$tmp/server.auth" -br -r \
    3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
pids+=("$xvfb_pid")
display_ready() { [[ -s $tmp/display ]] || { pid_alive "$xvfb_pid" || fail "Xvfb ended"; false; }; }
wait_for 60 "Xvfb to pick a display" display_ready
export DISPLAY=:$(head -n 1 "$tmp/display")
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie" 2>/dev/null
xdotool getdisplaygeometry >/dev/null || fail "cannot reach $DISPLAY"
log "X server on $DISPLAY"

# --- 3. The quote gateway on a free loopback port, and Tavinel's setting pointing at it.
step="quote gateway"
"$app/quotegate" --source simulate --listen 127.0.0.1:0 2>"$tmp/quotegate.log" &
gate_pid=$!
pids+=("$gate_pid")
gate_port() { sed -n 's/^quotegate: listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$tmp/quotegate.log" 2>/dev/null; }
gate_ready() { [[ -n $(gate_port) ]] || { pid_alive "$gate_pid" || fail "quotegate ended"; false; }; }
wait_for 60 "quotegate to listen" gate_ready
port=$(gate_port)
settings="$XDG_CONFIG_HOME/Kestrune Development/Vavud Azidazo.conf"
mkdir -p "$(dirname "$settings")"
printf '[Tavinel]\nSettings\\Quote%%20Server\\URL=http://127.0.0.1:%s\n' "$port" >"$settings"
log "quotegate on 127.0.0.1:$port"

# --- 4. Fennick registers the quote control and starts Tavinel.
# start_tavinel: runs Fennick, waits for the main window and remembers the program's process.
tavinel_pid=""
start_tavinel() {
    (cd "$HOME" && "$app/fennick" >>"$tmp/tavinel.log" 2>&1) || fail "fennick failed"
    grep -qF "$app/libticora.so" "$TAVINEL_CLASSES_HIVE" || fail "Fennick did not register $app/libticora.so"
    main=$(wait_window "$1")
    tavinel_pid=$(xdotool getwindowpid "$main") || fail "the main window names no process"
    [[ $(readlink -f "/proc/$tavinel_pid/exe") == $(readlink -f "$app/tavinel") ]] ||
        fail "the main window belongs to $(readlink -f "/proc/$tavinel_pid/exe"), not the installed tavinel"
    pids+=("$tavinel_pid")
}
step="first start"
# The quotes come from the simulated market, so every document window's caption says so (a title
# here is a pattern: the brackets are escaped).
simulated=' \(simulated quotes\)'
start_tavinel "Tavinel"
# The whole screen for the program, as a user would make it.
timeout 10 xdotool windowmove --sync "$main" 0 0 windowsize --sync "$main" 1024 768 ||
    fail "the main window cannot be moved and sized"
shot 1-start
log "Tavinel started (process $tavinel_pid)"
# No browser window is open, so no OpenGL driver (Mesa's are all *_dri.so) is loaded yet.
if grep -q '_dri\.so' "/proc/$tavinel_pid/maps"; then
    fail "an OpenGL driver is loaded at start: $(grep -o '[^/]*_dri\.so' "/proc/$tavinel_pid/maps" | sort -u)"
fi
# No sound has played, so neither Qt Multimedia nor the sound server's library is loaded yet.
if grep -qE 'libQt6Multimedia|libpulse' "/proc/$tavinel_pid/maps"; then
    fail "sound libraries are loaded at start: $(grep -oE '[^/]*(libQt6Multimedia|libpulse)[^/]*$' "/proc/$tavinel_pid/maps" | sort -u | tr '\n' ' ')"
fi

# No chart is open, so neither Qt Charts nor the Performance module is loaded yet.
if grep -qE 'libQt6Charts|libtavinel_performance' "/proc/$tavinel_pid/maps"; then
    fail "the charts are loaded at start: $(grep -oE '[^/]*(libQt6Charts|libtavinel_performance)[^/]*$' "/proc/$tavinel_pid/maps" | sort -u | tr '\n' ' ')"
fi

# --- 5. File > New Portfolio: name, cash, OK.
step="New Portfolio"
name="Growth Fund"
portfolio=$HOME/Documents/Tavinel/$name.tvp
keys alt+f n
wait_window "New Portfolio" >/dev/null
keys alt+n
type_field "$name"
keys alt+c
type_field "10000"
shot 2-new-portfolio
keys Return
main=$(wait_window "Tavinel - Portfolio: $name$simulated")
# The file is made empty; the portfolio's name and cash reach it with the first change.
[[ -f $portfolio ]] || fail "no file $portfolio"
dump "$portfolio" >/dev/null || fail "tvpdump cannot read the new file"
# Window > Tile: the one window fills the main window.
keys alt+w t
log "portfolio made: $portfolio"

# --- 6. Stock > Stock Purchase: ticker, shares, price, OK.
step="Stock Purchase"
keys alt+s u
wait_window "Stock Purchase" >/dev/null
keys alt+t
type_field "IBM"
keys alt+n
type_field "25"
keys alt+p
type_field "40.50"
shot 3-stock-purchase
keys Return
wait_for 60 "the purchase dialog to close" no_window "Stock Purchase"
# The dialog goes before the purchase is booked and saved.
wait_for 60 "the purchase in $portfolio" has_holding
main=$(wait_window "Tavinel - Portfolio: $name$simulated")
json=$(dump "$portfolio")
[[ $(top_field "$json" name) == "\"$name\"" ]] || fail "the portfolio's name: $json"
[[ $(count_records "$json" holdings) -eq 1 ]] || fail "not one holding after the purchase: $json"
[[ $(record_field "$json" holdings m_strTicker) == '"IBM"' ]] || fail "holding's ticker: $json"
[[ $(record_field "$json" holdings m_dShares) == 25 ]] || fail "holding's shares: $json"
[[ $(record_field "$json" holdings m_dPurchasePrice) == 40.5 ]] || fail "holding's price: $json"
# 10000 - 25 x 40.50 - the default commission of 9.99.
same_amount "$(top_field "$json" cash)" 8977.51 || fail "cash after the purchase: $json"
[[ $(count_records "$json" history) -eq 1 ]] || fail "not one history entry: $json"
[[ $(record_field "$json" history m_nType) == 0 ]] || fail "history entry is no purchase: $json"
[[ $(record_field "$json" history m_strTicker) == '"IBM"' ]] || fail "history entry's ticker: $json"
[[ $(record_field "$json" history m_dShares) == 25 ]] || fail "history entry's shares: $json"
[[ $(record_field "$json" history m_dPurchasePrice) == 40.5 ]] || fail "history entry's price: $json"
log "purchase booked"

# --- 7. Quotes from the gateway reach the holding and its file.
step="quotes"
wait_for 60 "a quote in $portfolio" has_quotes
more_requests_than 0 || fail "quotegate served no request"
shot 4-portfolio-quotes
log "quote: IBM at $(record_field "$(dump "$portfolio")" holdings m_dLastTrade)"

# --- 7b. Portfolio > Performance...: the window comes from its module, with Qt Charts; closed
# again (Ctrl+F4), the portfolio window is the active one.
step="Performance"
keys alt+p f
wait_window "Tavinel - Performance: $name$simulated" >/dev/null
grep -q 'libtavinel_performance' "/proc/$tavinel_pid/maps" || fail "the Performance window did not load its module"
grep -q 'libQt6Charts' "/proc/$tavinel_pid/maps" || fail "the Performance window did not load Qt Charts"
shot 4b-performance
keys ctrl+F4
main=$(wait_window "Tavinel - Portfolio: $name$simulated")
log "Performance window opened and closed"

# --- 8. Portfolio > History...
step="History"
keys alt+p Return
main=$(wait_window "Tavinel - History: $name$simulated")
# Window > Tile: the history beside the portfolio.
keys alt+w t
shot 5-history
log "history window open"

# --- 9. File > Exit: the workspace is recorded.
step="Exit"
keys alt+f x
wait_for 30 "Tavinel to end" pid_gone "$tavinel_pid"
grep -q "^Recent%20File%20List\\\\File1=.*/$name\.tvp$" "$settings" ||
    fail "the workspace does not name the portfolio: $(cat "$settings")"
grep -q "^Settings\\\\Quote%20Server\\\\URL=http://127.0.0.1:$port" "$settings" ||
    fail "the quote server setting was lost: $(cat "$settings")"
log "Tavinel ended"

# --- 10. The next start brings the portfolio back, with fresh quotes.
step="restart"
served=$(requests_served)
start_tavinel "Tavinel - Portfolio: $name$simulated"
wait_for 60 "quotes for the restored portfolio" more_requests_than "$served"
shot 6-restored-workspace
log "workspace restored"

step="second Exit"
keys alt+f x
wait_for 30 "Tavinel to end" pid_gone "$tavinel_pid"
json=$(dump "$portfolio")
[[ $(count_records "$json" holdings) -eq 1 && $(count_records "$json" history) -eq 1 ]] ||
    fail "the file changed over the restart: $json"
same_amount "$(top_field "$json" cash)" 8977.51 || fail "cash after the restart: $json"
has_quotes || fail "the quote is gone after the restart: $json"
step="done"
log "end to end: all steps passed; pictures in $shots"
