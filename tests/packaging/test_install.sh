#!/usr/bin/env bash
# test_install.sh BUILD APPDIR BINDIR DATADIR
# Runs `cmake --install` of BUILD into a temporary DESTDIR under the prefix /usr, as the
# Debian package does, and checks the installed tree and that its programs run from there.
set -euo pipefail
build=$1 appdir=$2 bindir=$3 datadir=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

source "$(dirname "$0")/../support/install_tree.sh"
DESTDIR=$root install_tree "$build" /usr "$tmp/install.log" || exit 1
app=$root/usr/$appdir
bin=$root/usr/$bindir
share=$root/usr/$datadir

for program in tavinel fennick quotegate tvpdump ticora-query; do
    [[ -x $app/$program && -f $app/$program ]] || fail "$appdir/$program missing"
    [[ -L $bin/$program ]] || fail "$bindir/$program is not a link"
    [[ $(readlink -f "$bin/$program") == $(readlink -f "$app/$program") ]] ||
        fail "$bindir/$program does not lead to $appdir/$program"
done
[[ -f $app/libticora.so ]] || fail "$appdir/libticora.so missing"
[[ -f $app/libtavinel_webengine.so ]] || fail "$appdir/libtavinel_webengine.so (the browser's web engine) missing"
[[ -f $app/default.htm ]] || fail "help page default.htm missing"
for page in mainwindow portfolio stockwatch history browser settings files quotes tools; do
    [[ -f $app/guide/$page.htm ]] || fail "help page guide/$page.htm missing"
done
[[ -f $app/guide/images/refresh.svg ]] || fail "help pictures missing"
[[ -f $share/icons/hicolor/48x48/apps/tavinel.png ]] || fail "application icon missing"
desktop=$share/applications/tavinel.desktop
mime=$share/mime/packages/tavinel.xml
[[ -f $desktop ]] || fail "desktop entry missing"
[[ -f $mime ]] || fail "MIME types missing"

# Nothing installed may look for libraries in the build tree.
for file in "$app"/*; do
    [[ -f $file ]] && head -c 4 "$file" | grep -q ELF || continue
    if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
        fail "$(basename "$file") still searches the build tree"
    fi
done

# The installed tvpdump writes and reads back a small portfolio inside the prefix.
sample=$root/usr/$datadir/sample.tvp
echo '{"name": "Installed", "cash": 12.5, "holdings": [{"m_strTicker": "IBM"}]}' |
    "$bin/tvpdump" --restore "$sample" || fail "installed tvpdump --restore failed"
dump=$("$bin/tvpdump" "$sample") || fail "installed tvpdump failed"
grep -q '"Installed"' <<<"$dump" && grep -q '"IBM"' <<<"$dump" ||
    fail "installed tvpdump printed: $dump"

# The installed ticora-query registers the installed control in a hive of the test's own.
export TAVINEL_CLASSES_HIVE=$tmp/classes.json
"$bin/ticora-query" --register >"$tmp/register.log" 2>&1 || fail "ticora-query --register failed"
grep -qF "$app/libticora.so" "$TAVINEL_CLASSES_HIVE" 2>/dev/null ||
    fail "the hive does not name the installed libticora.so"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
fi
grep -q '^MimeType=.*application/x-tavinel-portfolio;' "$desktop" &&
    grep -q 'application/x-tavinel-stockwatch;' "$desktop" || fail "desktop entry lacks the MIME types"
# The MIME database built from the installed file maps both file names.
if command -v update-mime-database >/dev/null; then
    update-mime-database "$share/mime" >/dev/null 2>&1 || fail "update-mime-database rejects $mime"
    grep -q '^application/x-tavinel-portfolio:\*\.tvp$' "$share/mime/globs" || fail ".tvp not mapped"
    grep -q '^application/x-tavinel-stockwatch:\*\.tvpw$' "$share/mime/globs" || fail ".tvpw not mapped"
fi

[[ $failures -eq 0 ]] || exit 1
echo "installed tree checked: $(find "$root" -type f -o -type l | wc -l) entries"
