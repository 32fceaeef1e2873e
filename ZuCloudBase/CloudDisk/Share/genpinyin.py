#!/usr/bin/python3
"""Writes the contacts page's Pinyin.js from Unihan's kMandarin readings (Debian's unicode-data).

Usage: genpinyin.py Unihan_Readings.txt[.bz2] Pinyin.js

The syllables are the toneless readings ("u" with diaeresis written "v") in alphabetical order; a
character read several ways takes the first of its syllables in that order. The lookup is one entry
per code point of U+4E00..U+9FA5: the character U+0100 + n, n being the syllable's number + 1, or 0
for a character without a reading.
"""

import bz2
import json
import sys
import unicodedata

FIRST, LAST = 0x4E00, 0x9FA5


def toneless(reading):
    text = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    return "".join(c for c in text if not unicodedata.combining(c))


def readings(path):
    opener = bz2.open if path.endswith(".bz2") else open
    found = {}
    with opener(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or "\tkMandarin\t" not in line:
                continue
            code, _, value = line.rstrip("\n").split("\t")
            point = int(code[2:], 16)
            if FIRST <= point <= LAST:
                found[point] = [toneless(r) for r in value.split()]
    return found


def main():
    source, target = sys.argv[1], sys.argv[2]
    found = readings(source)
    syllables = sorted({s for rs in found.values() for s in rs if s.isascii() and s.isalpha()})
    number = {s: i for i, s in enumerate(syllables)}
    index = []
    for point in range(FIRST, LAST + 1):
        known = [number[s] for s in found.get(point, []) if s in number]
        index.append(chr(0x100 + (min(known) + 1 if known else 0)))
    script = """// Generated in the build from Unihan's kMandarin readings; never edited by hand.
.pragma library

var pinyin = (function () {
    var first = %d, last = %d;
    var syllables = %s;
    var index = "%s";

    // The syllable of a character inside the table range, or "" when it has none.
    function syllableOf(code) {
        var n = index.charCodeAt(code - first) - 0x100;
        return n > 0 ? syllables[n - 1] : "";
    }
    function inRange(code) { return code >= first && code <= last; }

    // Chinese characters become what spell() makes of their syllables; others stay; unknown ones go.
    function convert(text, spell) {
        var out = "";
        for (var i = 0; i < text.length; ++i) {
            var code = text.charCodeAt(i);
            if (!inRange(code)) {
                out += text.charAt(i);
                continue;
            }
            var s = syllableOf(code);
            if (s.length > 0)
                out += spell(s);
        }
        return out;
    }
    // Each Chinese character becomes its syllable, capitalised.
    function getFullChars(text) {
        return convert(text, function (s) { return s.charAt(0).toUpperCase() + s.substr(1); });
    }
    // Each Chinese character becomes the capital first letter of its syllable.
    function getCamelChars(text) {
        return convert(text, function (s) { return s.charAt(0).toUpperCase(); });
    }

    return { getFullChars: getFullChars, getCamelChars: getCamelChars, syllableOf: syllableOf };
})();
""" % (FIRST, LAST, json.dumps(syllables), "".join(index))
    with open(target, "w", encoding="utf-8") as out:
        out.write(script)


if __name__ == "__main__":
    main()
