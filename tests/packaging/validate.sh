#!/usr/bin/env bash
# The desktop entries, the AppStream metainfo, the MIME type and the man pages
# pass the desktop's own validators.
# Usage: validate.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1 build=$2
pkg=$src/packaging
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in desktop-file-validate appstreamcli update-mime-database groff; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/install-deps installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Desktop entries: no errors and no warnings (hints are allowed).
for entry in "$pkg"/*.desktop; do
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
    if grep -qiE 'error|warning' <<<"$out"; then fail "desktop-file-validate $entry: $out"; fi
done
editor=$pkg/org.quorvane.Quorvane.desktop
launcher=$pkg/org.quorvane.QuorvaneLogin.desktop
# A file manager hands the editor one path, which it opens.
grep -qx 'Exec=quorvane %f' "$editor" || fail "editor entry: Exec is not 'quorvane %f'"
grep -qx 'MimeType=application/x-quorvane;' "$editor" || fail "editor entry: MimeType"
grep -qx 'Icon=quorvane' "$editor" || fail "editor entry: Icon"
grep -qx 'Name=QUORVANE Login/Logout' "$launcher" || fail "launcher entry: Name"
grep -qx 'Exec=qvlogin' "$launcher" || fail "launcher entry: Exec"
grep -qx 'Icon=quorvane-login' "$launcher" || fail "launcher entry: Icon"

# AppStream: the configured file, strictly (a warning fails too).
metainfo=$build/packaging/org.quorvane.Quorvane.metainfo.xml
if [ -f "$metainfo" ]; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
    grep -q '<developer_name>QUORVANE maintainers</developer_name>' "$metainfo" || fail "metainfo names no developer"
    grep -q '<url type="homepage">https://' "$metainfo" || fail "metainfo names no homepage"
    # The screenshot: at the project's address, the path of a PNG in the tree
    # (scripts/make-screenshot makes it), of the size the metainfo gives.
    homepage=$(sed -n 's|.*<url type="homepage">\([^<]*\)</url>.*|\1|p' "$metainfo")
    read -r width height url < <(sed -n \
        's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\([^<]*\)</image>.*|\1 \2 \3|p' \
        "$metainfo") || true
    png=$src/${url#"$homepage"}
    if [ -z "${url:-}" ] || [ -z "$homepage" ] || [ "${url#"$homepage"}" = "$url" ]; then
        fail "metainfo names no screenshot at the project's URL $homepage: '${url:-}'"
    elif [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        fail "the screenshot $url is no PNG in the tree ($png)"
    else
        png_width=$((16#$(od -An -j16 -N4 -tx1 "$png" | tr -d ' \n')))
        png_height=$((16#$(od -An -j20 -N4 -tx1 "$png" | tr -d ' \n')))
        [ "$png_width x $png_height" = "$width x $height" ] \
            || fail "the screenshot is ${png_width}x$png_height, the metainfo says ${width}x$height"
    fi
else
    fail "no configured metainfo at $metainfo"
fi

# MIME type: the database built from our file knows *.qvn, without the
# case-sensitive flag, so LETTER.QVN is the same type.
mkdir -p "$tmp/mime/packages"
cp "$pkg/quorvane-mime.xml" "$tmp/mime/packages/quorvane.xml"
out=$(XDG_DATA_DIRS=$tmp XDG_DATA_HOME=$tmp update-mime-database "$tmp/mime" 2>&1) || fail "update-mime-database: $out"
if [ -n "$out" ]; then fail "update-mime-database complains: $out"; fi
grep -qE '^[0-9]+:application/x-quorvane:\*\.qvn$' "$tmp/mime/globs2" \
    || fail "globs2 has no case-insensitive *.qvn: $(grep quorvane "$tmp/mime/globs2" || true)"
[ -f "$tmp/mime/application/x-quorvane.xml" ] || fail "no application/x-quorvane in the database"

# A sealed document is the type by its signature whatever its name (magic of
# priority 80 comes before the globs), a .qvn file by its name; plain text
# renamed to .txt is not the type. Asked as the desktop asks (xdg-mime), of
# the private database only.
qvn=$build/bin/qvn
if [ -x "$qvn" ] && command -v xdg-mime >/dev/null && command -v mimetype >/dev/null; then
    printf 'sealed text' | "$qvn" write --strong --password-fd 3 "$tmp/sealed.qvn" 3<<<'pw' \
        || fail "qvn write --strong failed"
    cp "$tmp/sealed.qvn" "$tmp/renamed.txt"
    cp "$tmp/sealed.qvn" "$tmp/no-extension"
    printf 'plain\r\n' >"$tmp/plain.qvn"
    printf 'plain\r\n' >"$tmp/plain.txt"
    for f in sealed.qvn renamed.txt no-extension plain.qvn plain.txt; do
        type=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID \
            XDG_DATA_HOME="$tmp" XDG_DATA_DIRS="$tmp" xdg-mime query filetype "$tmp/$f" 2>&1)
        case $f in
        plain.txt) [ "$type" != application/x-quorvane ] || fail "$f: taken for application/x-quorvane" ;;
        *) [ "$type" = application/x-quorvane ] || fail "$f: xdg-mime says '$type', not application/x-quorvane" ;;
        esac
    done
else
    fail "no $qvn, xdg-mime or mimetype (scripts/install-deps installs them) to check the MIME magic"
fi

# Man pages, as configured with the project's version: groff reads them
# without a warning, and each names that version.
version=$(sed -n 's/^project(QUORVANE VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
for page in "$build"/packaging/man/*.1; do
    head -n1 "$page" | grep -qF "\"QUORVANE $version\"" || fail "$page does not name version $version"
    out=$(groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff $page: $out"
    if [ -n "$out" ]; then fail "groff $page: $out"; fi
done

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "desktop entries, metainfo, MIME type and man pages valid"
