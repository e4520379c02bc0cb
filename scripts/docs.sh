#!/usr/bin/env bash
# Builds the reference of Kiv's public headers (engine/include/kiv/) with Doxygen into build-docs/html, and
# fails when any public name there has no comment or a comment Doxygen cannot read: the headers are
# what a game developer reads, so a name without one is a fault like any other.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v doxygen > /dev/null 2>&1; then
    echo "Installing: doxygen"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq doxygen
fi

out=build-docs
log="$out/warnings.log"
mkdir -p "$out"
rm -rf "$log" "$out/xml"

# Doxygen's own default configuration names every tag this version knows; a newer tag is set only where
# it exists, so that an older Doxygen does not stop on it.
defaults="$(doxygen -g - 2> /dev/null || true)"
supports() { grep -q "^$1 *=" <<< "$defaults"; }

version="$(sed -n 's/^set(KIV_VERSION \([0-9.]*\)).*/\1/p' CMakeLists.txt | head -n 1)"

status=0
{
    cat << EOF
PROJECT_NAME           = Kiv
PROJECT_NUMBER         = "${version:-}"
PROJECT_BRIEF          = "A small C++ engine over SDL2 for 2D games"
OUTPUT_DIRECTORY       = $out
INPUT                  = engine/include/kiv
FILE_PATTERNS          = *.h
RECURSIVE              = NO
STRIP_FROM_PATH        = engine/include
STRIP_FROM_INC_PATH    = engine/include
FULL_PATH_NAMES        = YES
EXTRACT_ALL            = NO
EXTRACT_PRIVATE        = NO
EXTRACT_STATIC         = NO
HIDE_UNDOC_MEMBERS     = NO
HIDE_UNDOC_CLASSES     = NO
JAVADOC_AUTOBRIEF      = YES
INHERIT_DOCS           = NO
QT_AUTOBRIEF           = NO
MARKDOWN_SUPPORT       = YES
QUIET                  = YES
WARNINGS               = YES
WARN_IF_UNDOCUMENTED   = YES
WARN_IF_DOC_ERROR      = YES
WARN_NO_PARAMDOC       = NO
WARN_FORMAT            = "\$file:\$line: \$text"
WARN_LOGFILE           = $log
ENABLE_PREPROCESSING   = YES
MACRO_EXPANSION        = YES
EXPAND_ONLY_PREDEF     = YES
PREDEFINED             = "__attribute__(x)="
SEARCH_INCLUDES        = NO
GENERATE_HTML          = YES
HTML_OUTPUT            = html
GENERATE_LATEX         = NO
GENERATE_XML           = YES
XML_OUTPUT             = xml
XML_PROGRAMLISTING     = NO
GENERATE_TREEVIEW      = NO
SOURCE_BROWSER         = NO
HAVE_DOT               = NO
EOF
    # Doxygen's own verdict where it can give one; the log below is checked either way.
    if grep -q "FAIL_ON_WARNINGS" <<< "$defaults"; then
        echo "WARN_AS_ERROR          = FAIL_ON_WARNINGS"
    fi
    if supports WARN_IF_INCOMPLETE_DOC; then
        echo "WARN_IF_INCOMPLETE_DOC = YES"
    fi
} | doxygen - || status=1

# Doxygen does not warn of every name without a comment: enumerators, default constructors,
# destructors and deleted functions pass in silence. Its XML shows which have none.
if [ -d "$out/xml" ]; then
    python3 - "$out/xml" "$log" "$PWD" >> "$log.more" << 'EOF'
import glob, sys
import xml.etree.ElementTree as ET

xml_dir, log, root = sys.argv[1], sys.argv[2], sys.argv[3]
try:
    reported = open(log).read()
except OSError:
    reported = ""

def documented(node):
    return any("".join(node.find(part).itertext()).strip()
               for part in ("briefdescription", "detaileddescription") if node.find(part) is not None)

def place(member):
    where = member.find("location")
    if where is None:
        return "engine/include/kiv", "?"
    return "engine/include/" + where.get("file"), where.get("line")

seen = set()
for name in sorted(glob.glob(xml_dir + "/*.xml")):
    if name.endswith("/index.xml") or name.endswith("/Doxyfile.xml"):
        continue
    for member in ET.parse(name).getroot().iter("memberdef"):
        if member.get("prot") == "private":
            continue
        path, line = place(member)
        what = "%s%s" % (member.findtext("name"), member.findtext("argsstring") or "")
        if (path, line, what) not in seen:
            seen.add((path, line, what))
            if not documented(member) and "%s/%s:%s:" % (root, path, line) not in reported:
                print("%s:%s: error: %s (%s) is not documented." % (path, line, what, member.get("kind")))
        for value in member.findall("enumvalue"):
            key = (path, member.findtext("name"), value.findtext("name"))
            if key not in seen:
                seen.add(key)
                if not documented(value):
                    print("%s:%s: error: Enumerator %s of enum %s is not documented."
                          % (path, line, key[2], key[1]))
EOF
    cat "$log.more" >> "$log"
    rm -f "$log.more"
fi

# Doxygen says nothing of a header without a @file comment: none of its free functions, globals or
# macros would be checked.
for header in engine/include/kiv/*.h; do
    if ! grep -q '^/// @file' "$header"; then
        echo "$header: no '/// @file' line, so Doxygen would pass over its names" >> "$log"
    fi
done

if [ -s "$log" ]; then
    echo "Doxygen warnings in engine/include/kiv/ (each public name needs a /// comment):"
    sed "s|^$PWD/||" "$log"
    status=1
fi
if [ $status -ne 0 ]; then
    echo "docs: FAILED"
    exit 1
fi
echo "docs: $out/html/index.html"
