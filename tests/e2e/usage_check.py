#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""The level tool's usage is written once, in leveltool/usage.txt. This holds the rest to it:
`zub-level --help` (and -h) prints that file byte for byte, and the manual page and docs/levels.md
name every option and subcommand it names, and none it does not.

Usage: tests/e2e/usage_check.py ZUB_LEVEL SOURCE_DIR"""
import re
import subprocess
import sys

# An option as written (--witness-dir, -h), not a hyphen inside a word or a negative number.
OPTION = re.compile(r"(?<![\w-])(--?[a-z](?:[a-z-]*[a-z])?)\b")
# A subcommand: the word after the tool's name, in a usage line or a command shown.
SUBCOMMAND = re.compile(r"zub-level ([a-z]+)\b(?![./])")


def usage_words(text):
    options = set(OPTION.findall(text))
    synopsis = [line for line in text.splitlines() if re.match(r"(usage:)?\s+zub-level\b|usage:", line)]
    subcommands = {m for line in synopsis for m in SUBCOMMAND.findall(line)}
    return options, subcommands


def manual_words(roff):
    # roff's escapes out: \- is a hyphen, \fB and the like change the font.
    text = roff.replace("\\-", "-")
    text = re.sub(r"\\f[BIRP]", "", text)
    options = set(OPTION.findall(text))
    section = re.search(r"^\.SH SYNOPSIS$(.*?)^\.SH ", text, re.S | re.M).group(1)
    subcommands = set(re.findall(r"^\.B zub-level ([a-z]+)\b", section, re.M))
    return options, subcommands


def docs_words(markdown):
    # Only what is shown as code speaks for the tool: indented command lines and `spans`. Lines that
    # build it with cmake name cmake's options, not the tool's.
    code = [line for line in markdown.splitlines() if line.startswith("    ")]
    code += re.findall(r"`([^`\n]+)`", markdown)
    code = [c for c in code if "cmake" not in c]
    options = {o for c in code for o in OPTION.findall(c)}
    subcommands = {s for c in code for s in SUBCOMMAND.findall(c)}
    return options, subcommands


def main():
    if len(sys.argv) != 3:
        print(__doc__.splitlines()[-1], file=sys.stderr)
        return 2
    tool, source = sys.argv[1], sys.argv[2]
    with open(source + "/leveltool/usage.txt", "rb") as f:
        usage = f.read()
    failed = []

    for word in ("--help", "-h"):
        run = subprocess.run([tool, word], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if run.returncode != 0 or run.stdout != usage:
            failed.append("zub-level %s does not print leveltool/usage.txt as it is (status %d)"
                          % (word, run.returncode))

    options, subcommands = usage_words(usage.decode("utf-8"))
    if not options or subcommands != {"generate"}:
        failed.append("read no options, or not the subcommand generate, from the usage: %s %s"
                      % (sorted(options), sorted(subcommands)))
    with open(source + "/packaging/zub-level.1", encoding="utf-8") as f:
        manual = manual_words(f.read())
    with open(source + "/docs/levels.md", encoding="utf-8") as f:
        docs = docs_words(f.read())
    for name, (other_options, other_subcommands) in (("packaging/zub-level.1", manual),
                                                     ("docs/levels.md", docs)):
        for what, ours, theirs in (("option", options, other_options),
                                   ("subcommand", subcommands, other_subcommands)):
            for word in sorted(ours - theirs):
                failed.append("%s lacks the %s %s" % (name, what, word))
            for word in sorted(theirs - ours):
                failed.append("%s names the %s %s, which the usage does not" % (name, what, word))

    for line in failed:
        print("FAIL: " + line)
    if failed:
        return 1
    print("usage check passed: %d options and %d subcommand(s) in --help, the manual page and the docs"
          % (len(options), len(subcommands)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
