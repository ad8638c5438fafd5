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
[[ -f $app/libtavinel_sound.so ]] || fail "$appdir/libtavinel_sound.so (the sound players) missing"
[[ -f $app/libtavinel_performance.so ]] ||
    fail "$appdir/libtavinel_performance.so (the Performance window and the charts) missing"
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

# A manual page for every program, made from its --help.
for program in tavinel fennick quotegate tvpdump ticora-query; do
    page=$share/man/man1/$program.1.gz
    [[ -f $page ]] || { fail "no manual page $program.1.gz"; continue; }
    zcat "$page" >"$tmp/page"
    grep -qF "$program \\- " "$tmp/page" || fail "$program.1.gz has no NAME line for $program"
    grep -q -- '-\\-version' "$tmp/page" || fail "$program.1.gz lacks the options of the help"
    # The page is the same whoever builds it: no folder of the builder's own.
    [[ -z ${HOME:-} || $HOME == / ]] || ! grep -qF "$HOME/" "$tmp/page" ||
        fail "$program.1.gz names the home folder of its build ($HOME)"
done

# bash completion: every option of the help is offered, and files of the right kind.
completions=$share/bash-completion/completions
for program in tvpdump ticora-query quotegate; do
    file=$completions/$program
    [[ -f $file ]] || { fail "no bash completion for $program"; continue; }
    bash -n "$file" || fail "the completion of $program is not valid bash"
    for option in $("$bin/$program" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
        grep -qF -- "$option" "$file" || fail "the completion of $program lacks $option"
    done
done
# What the completion offers, with bash-completion's _filedir standing in as a recorder.
complete_words() {
    bash -c '_filedir() { COMPREPLY=("files:${1:-any}"); }
        source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        "$(complete -p "$1" | sed "s/.*-F \([^ ]*\).*/\1/")"; echo "${COMPREPLY[*]}"' _ "$@"
}
[[ $(complete_words "$completions/tvpdump" tvpdump --re) == --restore ]] || fail "tvpdump --re does not complete"
[[ $(complete_words "$completions/tvpdump" tvpdump "") == 'files:@(tvp|tvpw)' ]] ||
    fail "tvpdump FILE does not complete portfolio and stock watch files"
[[ $(complete_words "$completions/tvpdump" tvpdump --import-csv "") == files:csv ]] ||
    fail "tvpdump --import-csv does not complete CSV files"
[[ $(complete_words "$completions/quotegate" quotegate --source s) == simulate ]] ||
    fail "quotegate --source does not complete the sources"
[[ $(complete_words "$completions/ticora-query" ticora-query --ti) == --timeout ]] ||
    fail "ticora-query --ti does not complete"

# The AppStream metainfo, and the desktop entry's window class (Qt's is the application name).
metainfo=$share/metainfo/example.kestrune.tavinel.metainfo.xml
[[ -f $metainfo ]] || fail "AppStream metainfo missing"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
    fail "appstreamcli rejects the metainfo: $(cat "$tmp/appstream.log")"
grep -qx 'StartupWMClass=Vavud Azidazo' "$desktop" || fail "StartupWMClass is not the window class"

# The package's documents.
[[ -f $share/doc/tavinel/copyright && $(sed -n 1p "$share/doc/tavinel/copyright") == 'Format: '* ]] ||
    fail "no DEP-5 copyright"
[[ $(zcat "$share/doc/tavinel/changelog.gz" | sed -n 1p) == 'tavinel ('* ]] || fail "no Debian changelog"

# A portfolio without its extension is known by its first bytes (the MIME database built above).
if command -v update-mime-database >/dev/null; then
    grep -qa 'application/x-tavinel-portfolio' "$share/mime/magic" || fail "no magic for portfolios"
    grep -qa 'application/x-tavinel-stockwatch' "$share/mime/magic" || fail "no magic for stock watch lists"
    if command -v gio >/dev/null; then
        cp "$sample" "$tmp/no-extension"
        type=$(XDG_DATA_HOME=$share XDG_DATA_DIRS=/nonexistent gio info -a standard::content-type \
            "$tmp/no-extension" | sed -n 's/.*content-type: //p')
        [[ $type == application/x-tavinel-portfolio ]] || fail "a portfolio without extension is $type"
    fi
    rm -rf "$share/mime"/{magic,globs,globs2,mime.cache,types,subclasses,aliases,icons,generic-icons} \
        "$share/mime"/{treemagic,XMLnamespaces,version} "$share/mime/application"
fi

# install_manifest.txt lists everything the install made (under the prefix, without DESTDIR), links
# too, so its uninstall leaves nothing.
manifest=$tmp/manifest
sed "s|^|$root|" "$build/install_manifest.txt" >"$manifest"
rm -f "$sample"
listed=$(sort "$manifest")
made=$(find "$root" -type f -o -type l | sort)
[[ $listed == "$made" ]] || fail "install_manifest.txt and the tree differ: $(diff <(echo "$listed") <(echo "$made"))"
xargs rm -f <"$manifest"
left=$(find "$root" -type f -o -type l)
[[ -z $left ]] || fail "left after removing what the manifest lists: $left"
# The README's uninstall lines (its rmdir of the program's own folders, here under the test's root)
# leave no folder of the program's.
readme=$(dirname "$0")/../../README.md
sed -n '/^To uninstall:/,/^```$/p' "$readme" | grep '^sudo rmdir ' | sed "s|^sudo ||; s| /usr/| $root/usr/|g" >"$tmp/rmdir.sh" || true
[[ -s $tmp/rmdir.sh ]] || fail "the README's uninstall removes no folder of the program's"
bash "$tmp/rmdir.sh" || fail "the README's rmdir failed"
left=$(find "$root" -name "*tavinel*" | sort)
[[ -z $left ]] || fail "left after the README's uninstall: $left"

[[ $failures -eq 0 ]] || exit 1
echo "installed tree checked: $(wc -l <"$manifest") files"
