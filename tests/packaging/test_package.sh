#!/usr/bin/env bash
# test_package.sh BUILD: makes the Debian package of BUILD as scripts/package does, into a temporary
# folder, and checks it as Debian would: lintian without an error or a warning, no maintainer scripts.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$build" && cpack -G DEB -B "$tmp" >"$tmp/cpack.log" 2>&1) || {
    cat "$tmp/cpack.log" >&2
    exit 1
}
deb=$(ls "$tmp"/*.deb)
failures=0
# The private libraries need no ldconfig; nothing else runs at install either.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'postinst|postrm|preinst|prerm|triggers'; then
    echo "FAIL: the package has maintainer scripts" >&2
    failures=1
fi
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1; then
    grep -v 'running with root privileges' "$tmp/lintian.log" >&2 || true
    echo "FAIL: lintian finds errors or warnings (above)" >&2
    failures=1
fi
[[ $failures -eq 0 ]] || exit 1
echo "package checked: $(basename "$deb")"
