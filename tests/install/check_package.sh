#!/usr/bin/env bash
# Packs the Debian package from the build tree, unpacks it into a scratch root the way dpkg
# would, and checks what a user's system would receive: every file in its place and nothing
# else, runnable stripped programs, a launcher whose program and icon exist, valid desktop data
# and a Depends line that dpkg-shlibdeps derived from the binaries.
set -euo pipefail

cpack= config= work= id= programs= icon_sizes= built_flightlog= python_files= examples= manual_files=
while (($#)); do
    case $1 in
        --cpack) cpack=$2 ;;
        --config) config=$2 ;;
        --work) work=$2 ;;
        --id) id=$2 ;;
        --programs) programs=$2 ;;
        --icon-sizes) icon_sizes=$2 ;;
        --flightlog) built_flightlog=$2 ;;
        --python-files) python_files=$2 ;;
        --examples) examples=$2 ;;
        --manual-files) manual_files=$2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done
IFS=';' read -r -a programs <<<"$programs"
IFS=';' read -r -a icon_sizes <<<"$icon_sizes"
IFS=';' read -r -a python_files <<<"$python_files"
IFS=';' read -r -a examples <<<"$examples"
IFS=';' read -r -a manual_files <<<"$manual_files"

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

rm -rf -- "$work"
mkdir -p -- "$work/out" "$work/root"
# With the Makefile generator CPack first builds every target through "preinstall"; a test must
# not build (ctest runs after the build, perhaps beside another one). Naming a generator that has
# no such step makes CPack only install what has been built.
"$cpack" --config "$config" -G DEB -B "$work/out" -D CPACK_CMAKE_GENERATOR=Ninja \
    >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
}
debs=("$work"/out/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    echo "FAIL: expected one .deb in $work/out, found: ${debs[*]}" >&2
    exit 1
fi
deb=${debs[0]}
echo "package: $deb"

# ---- Control fields -------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
arch=$(dpkg --print-architecture)
[[ $(field Package) == korvella ]] && pass "Package korvella" || fail "Package is '$(field Package)'"
[[ $(field Architecture) == "$arch" ]] && pass "Architecture $arch" ||
    fail "Architecture is '$(field Architecture)', not $arch"
[[ $(field Section) == science ]] && pass "Section science" || fail "Section is '$(field Section)'"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] && pass "Maintainer '$(field Maintainer)'" ||
    fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
[[ -n $(field Description) ]] && pass "Description present" || fail "no Description"
# The description's punctuation survives its wrapping into lines (a semicolon once went missing).
[[ $(field Description | tr '\n' ' ') == *"horizontal speed; every second"* ]] &&
    pass "Description keeps its semicolon" || fail "Description lost its semicolon"

# dpkg-shlibdeps writes versioned entries (libc6 (>= 2.34)); a hand-written list would not
# normally carry the minimum versions of every library.
depends=$(field Depends)
echo "Depends: $depends"
grep -q 'Depends:' <(dpkg-deb -I "$deb") || fail "dpkg -I shows no Depends line"
expected_libs=(libc6 libstdc++6 libqt6core6 libmpfr6)
if [[ " ${programs[*]} " == *" korvella "* ]]; then expected_libs+=(libqt6gui6 libqt6widgets6); fi
IFS=',' read -r -a entries <<<"$depends"
for lib in "${expected_libs[@]}"; do
    found=
    for entry in "${entries[@]}"; do
        entry=${entry# }
        [[ $entry == "$lib (>= "*")" ]] && found=$entry
    done
    [[ -n $found ]] && pass "Depends has $found" || fail "Depends lacks a versioned $lib"
done
# The window's face comes from a font package, which no library link reveals.
if [[ " ${programs[*]} " == *" korvella "* ]]; then
    [[ ", $depends," == *", fonts-dejavu-extra,"* ]] && pass "Depends has fonts-dejavu-extra" ||
        fail "Depends lacks fonts-dejavu-extra, the window's face"
    [[ ", $depends," == *", qt6-translations-l10n,"* ]] && pass "Depends has qt6-translations-l10n" ||
        fail "Depends lacks qt6-translations-l10n, Qt's own texts in Russian"
fi

# ---- Files ----------------------------------------------------------------------------------
# Everything a user receives, and nothing more: a stray install rule (a static library, a
# header, a helper tool) shows up here as an unexpected file.
expected=()
for p in "${programs[@]}"; do expected+=("./usr/bin/$p"); done
expected+=("./usr/share/applications/$id.desktop"
           "./usr/share/metainfo/$id.metainfo.xml"
           "./usr/share/mime/packages/$id.xml"
           "./usr/share/icons/hicolor/scalable/apps/$id.svg"
           "./usr/share/doc/korvella/copyright"
           "./usr/share/doc/korvella/changelog.Debian.gz"
           "./usr/share/lintian/overrides/korvella")
for p in "${programs[@]}"; do expected+=("./usr/share/man/man1/$p.1.gz"); done
for e in "${examples[@]}"; do expected+=("./usr/share/korvella/examples/$e"); done
for s in "${icon_sizes[@]}"; do expected+=("./usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
for f in "${python_files[@]}"; do expected+=("./usr/$f"); done
# The user's manual in every language, with the pictures its pages show.
for f in "${manual_files[@]}"; do expected+=("./usr/$f"); done
# The window's three pictures, 16 and 32 px for ordinary screens and 64 px for the task switcher
# on a screen of twice the density: a build that stops exporting one must not shrink the list.
for s in 16 32 64; do
    [[ " ${icon_sizes[*]} " == *" $s "* ]] && pass "the build exports the ${s}x$s icon" ||
        fail "the build exports no ${s}x$s icon"
done

listing=$(dpkg-deb -c "$deb")
actual=$(awk '$1 !~ /^d/ { print $NF }' <<<"$listing" | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $actual == "$wanted" ]]; then
    pass "file list is exactly the expected ${#expected[@]} files"
else
    fail "file list differs (< missing, > unexpected):"
    diff <(echo "$wanted") <(echo "$actual") | grep '^[<>]' >&2 || true
fi
if awk '{ print $2 }' <<<"$listing" | grep -qv '^root/root$'; then
    fail "some entries are not owned by root/root"
else
    pass "every entry owned by root/root"
fi

dpkg-deb -x "$deb" "$work/root"
root=$work/root

mode() { stat -c %a "$1"; }
for f in "${expected[@]}"; do
    path=$root/${f#./}
    [[ -f $path ]] || continue
    want=644
    [[ $f == ./usr/bin/* ]] && want=755
    [[ $(mode "$path") == "$want" ]] || fail "$f has mode $(mode "$path"), not $want"
done

for p in "${programs[@]}"; do
    bin=$root/usr/bin/$p
    [[ -x $bin ]] || { fail "usr/bin/$p missing or not executable"; continue; }
    description=$(file -b "$bin")
    [[ $description == ELF* && $description == *", stripped"* ]] && pass "usr/bin/$p is a stripped ELF" ||
        fail "usr/bin/$p: $description"
    # A run path into the build tree would make the installed program load the developer's
    # libraries, or none.
    if readelf -d "$bin" | grep -qE '\((RPATH|RUNPATH)\)'; then
        fail "usr/bin/$p carries a run path: $(readelf -d "$bin" | grep -E 'RPATH|RUNPATH')"
    else
        pass "usr/bin/$p has no run path"
    fi
done

# The packed, stripped flightlog still computes the flight digit for digit as the one built.
if cmp -s <(LC_ALL=C "$root/usr/bin/flightlog" 100 0.025 0.00138 20 7 0.25 2 2>&1) \
    <(LC_ALL=C "$built_flightlog" 100 0.025 0.00138 20 7 0.25 2 2>&1); then
    pass "packed flightlog prints the flight as built"
else
    fail "packed flightlog differs from the built one"
fi

# The Python module as installed: Debian's python3 imports it from the package's tree, with no
# Qt loaded, and it flies the flight the built flightlog prints.
if ((${#python_files[@]})); then
    site=$root/usr/$(dirname "$(dirname "${python_files[0]}")")
    if cmp -s <(PYTHONPATH=$site /usr/bin/python3 -c \
        'import korvella, sys; sys.stdout.write(korvella.csv_text(100)); assert "libQt" not in open("/proc/self/maps").read()') \
        <(LC_ALL=C "$built_flightlog" --csv 100 0.025 0.00138 20 7 0.25 2); then
        pass "packed Python module imports without Qt and flies the flight as built"
    else
        fail "packed Python module does not import, loads Qt, or flies another flight"
    fi
    [[ ", $depends," == *", python3-numpy,"* ]] && pass "Depends has python3-numpy" ||
        fail "Depends lacks python3-numpy, which the module's results are made of"
fi

# The manual as installed: both languages, and every page's links to pictures and to other pages
# lead to files the package holds.
if ((${#manual_files[@]})); then
    broken=0 pages=0
    for f in "${manual_files[@]}"; do
        [[ $f == *.md ]] || continue
        page=$root/usr/$f
        pages=$((pages + 1))
        while read -r target; do
            [[ -e $(dirname "$page")/$target ]] || { fail "$f links to $target, not installed"; broken=1; }
        done < <(grep -oE '\]\([^)#:]+(#[^)]*)?\)' "$page" | sed -E 's/^\]\(//; s/[#)].*$//' | grep -v '^$')
    done
    for language in ru en; do
        [[ " ${manual_files[*]} " == *"/manual/$language/index.md "* ]] || fail "no manual index in $language"
    done
    ((broken == 0)) && pass "the installed manual's $pages pages link only to installed pages and pictures"
fi

# ---- Launcher, icons, description -----------------------------------------------------------
entry=$root/usr/share/applications/$id.desktop
if [[ -f $entry ]]; then
    desktop-file-validate "$entry" && pass "installed entry validates" || fail "installed entry invalid"
    key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
    [[ $(key Icon) == "$id" ]] && pass "Icon=$id" || fail "Icon is '$(key Icon)', not $id"
    [[ $(key Exec) == *" %f" ]] && pass "Exec takes a file" || fail "Exec '$(key Exec)' takes no %f"
    [[ $(key MimeType) == *"application/x-korvella-flight;"* ]] &&
        pass "the entry opens flight files" || fail "MimeType '$(key MimeType)' lacks flight files"
    exec_program=$(key Exec | awk '{ print $1 }')
    [[ $exec_program != */* && -x $root/usr/bin/$exec_program ]] &&
        pass "Exec runs usr/bin/$exec_program from PATH" ||
        fail "Exec '$(key Exec)' names no packaged program in usr/bin"
fi

for s in "${icon_sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png
    [[ -f $png ]] || continue
    description=$(file -b "$png")
    [[ $description == "PNG image data, $s x $s,"* ]] && pass "${s}x$s icon is a $s px PNG" ||
        fail "${s}x$s icon: $description"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
if [[ -f $svg ]]; then
    [[ $(file -b "$svg") == "SVG Scalable Vector Graphics image"* ]] && pass "scalable icon is SVG" ||
        fail "scalable icon: $(file -b "$svg")"
fi

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [[ -f $metainfo ]]; then
    appstreamcli validate --no-net "$metainfo" && pass "installed metainfo validates" ||
        fail "installed metainfo invalid"
    grep -q "<id>$id</id>" "$metainfo" && pass "metainfo id $id" || fail "metainfo id is not $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" &&
        pass "metainfo launches $id.desktop" || fail "metainfo launchable is not $id.desktop"
    grep -q "<mediatype>application/x-korvella-flight</mediatype>" "$metainfo" &&
        pass "metainfo provides the flight file's type" ||
        fail "metainfo does not provide application/x-korvella-flight"
    for p in "${programs[@]}"; do
        grep -q "<binary>$p</binary>" "$metainfo" && pass "metainfo provides $p" ||
            fail "metainfo does not provide $p"
    done
fi

# The type the entry and the metainfo name is the one the package defines, for *.korvella.
mime=$root/usr/share/mime/packages/$id.xml
if [[ -f $mime ]]; then
    xmllint --noout "$mime" && pass "flight file type is well-formed XML" || fail "$mime is not XML"
    grep -q '<mime-type type="application/x-korvella-flight">' "$mime" &&
        grep -q '<glob pattern="\*.korvella"/>' "$mime" &&
        pass "flight file type application/x-korvella-flight for *.korvella" ||
        fail "$mime does not define application/x-korvella-flight for *.korvella"
fi
# Every example shipped is a flight the programs read.
for e in "${examples[@]}"; do
    file=$root/usr/share/korvella/examples/$e
    [[ -f $file ]] || continue
    grep -q '"format": "korvella-flight"' "$file" && pass "example $e is a flight file" ||
        fail "example $e is not a flight file"
done

if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all package checks passed"
