#!/usr/bin/env python3
"""Builds the emoji list, its category index and its sprite sheets from Debian's data.

Reads the Unicode emoji test file (package unicode-data) and the layout file beside this
script, and writes into the output folder:
  emojilistdata.h / emojilistdata.cpp  the text pool, the packed entry table, the category index
  emoji_1.webp .. emoji_7.webp         the sprite sheets, one 72-pixel cell per entry in list order
  emoji_font_licence.txt               the font's licence, compiled in beside the sheets
The sheets are rendered from the Noto Color Emoji font (package fonts-noto-color-emoji).
"""

import argparse
import os
import re
import shutil
import sys

MAX_VERSION = (12, 1)
TONES = range(0x1F3FB, 0x1F400)
FE0F = 0xFE0F
ZWJ = 0x200D

CELL = 72
COLUMNS = 32
ROWS = 16
SHEETS = 7
FONT_SIZE = 109  # the size of the font's bitmap strike


class Emoji:
    def __init__(self, cps, subgroup):
        self.cps = cps
        self.subgroup = subgroup
        self.variants = []
        self.text = None
        self.postfixed = False
        self.base = None

    def key(self):
        return key_of(self.cps)


def key_of(cps):
    """A sequence without its U+FE0F: what the matcher compares."""
    return tuple(c for c in cps if c != FE0F)


def hexseq(cps):
    return ' '.join('%X' % c for c in cps)


def parse_hex(text):
    return tuple(int(h, 16) for h in text.split())


def read_test_file(path):
    """The fully-qualified emoji of the wanted versions, in the file's order."""
    result = []
    group = subgroup = None
    line_re = re.compile(r'^([0-9A-F ]+);\s*([a-z-]+)\s*#\s*\S+\s+E(\d+)\.(\d+)\s+(.*)$')
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line.startswith('# group:'):
                group = line[len('# group:'):].strip()
                continue
            if line.startswith('# subgroup:'):
                subgroup = line[len('# subgroup:'):].strip()
                continue
            if not line or line.startswith('#'):
                continue
            m = line_re.match(line)
            if not m:
                sys.exit('emojigen: cannot read line: ' + line)
            if m.group(2) != 'fully-qualified':
                continue
            version = (int(m.group(3)), int(m.group(4)))
            if version > MAX_VERSION:
                continue
            result.append(Emoji(parse_hex(m.group(1)), f'{group}/{subgroup}'))
    return result


def read_layout(path):
    """The layout file: exclusions, the categories' contents in order, the hidden entries."""
    excluded = []
    untoned = []
    categories = []
    hidden = []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            word, _, rest = line.partition(' ')
            rest = rest.strip()
            if word == 'exclude':
                excluded.append(rest)
            elif word == 'single-forms':
                untoned.append(parse_hex(rest))
            elif word == 'category':
                categories.append([])
            elif word in ('subgroup', 'emoji'):
                if not categories:
                    sys.exit(f'emojigen: {path}:{number}: {word} before any category')
                categories[-1].append((word, rest))
            elif word == 'hidden':
                hidden.append(parse_hex(rest))
            else:
                sys.exit(f'emojigen: {path}:{number}: unknown word {word}')
    return excluded, untoned, categories, hidden


def is_excluded(emoji, rules):
    for rule in rules:
        if rule.startswith('flag '):
            code = rule[5:]
            pair = tuple(0x1F1E6 + ord(ch) - ord('A') for ch in code)
            if tuple(emoji.cps) == pair:
                return True
        elif rule.startswith('toned '):
            # every skin-tone form of a sequence that starts with the given code point and holds the other
            first, inner = (int(h, 16) for h in rule[6:].split())
            if emoji.cps[0] == first and inner in emoji.cps and any(c in TONES for c in emoji.cps):
                return True
        elif rule.startswith('group '):
            # a base and its skin-tone variants
            base = parse_hex(rule[6:])
            plain = tuple(c for c in emoji.cps if c not in TONES and c != FE0F)
            if plain == key_of(base):
                return True
        elif rule.startswith('sequence '):
            if tuple(emoji.cps) == parse_hex(rule[9:]):
                return True
        else:
            sys.exit('emojigen: unknown exclusion: ' + rule)
    return False


def variant_base(emoji, by_cps, untoned):
    """The base of which emoji is a skin-tone variant: one modifier right after the first code point."""
    cps = emoji.cps
    if any(cps[0] == u[0] for u in untoned):
        return None
    tones = [c for c in cps if c in TONES]
    if len(tones) != 1 or len(cps) < 2 or cps[1] not in TONES:
        return None
    rest = list(cps[2:])
    for candidate in ([cps[0]] + rest, [cps[0], FE0F] + rest):
        base = by_cps.get(tuple(candidate))
        if base is not None:
            return base
    return None


def build_list(emoji, layout):
    excluded, untoned, categories, hidden = layout
    emoji = [e for e in emoji if not is_excluded(e, excluded)]
    by_cps = {tuple(e.cps): e for e in emoji}
    bases = []
    for e in emoji:
        base = variant_base(e, by_cps, untoned)
        if base is not None:
            base.variants.append(e)
        else:
            bases.append(e)
    by_key = {e.key(): e for e in bases}
    by_subgroup = {}
    for e in bases:
        by_subgroup.setdefault(e.subgroup, []).append(e)

    hidden_set = set()
    for cps in hidden:
        e = by_key.get(key_of(cps))
        if e is None:
            sys.exit('emojigen: hidden entry not in the data: ' + hexseq(cps))
        hidden_set.add(id(e))
    named = set()
    for cat in categories:
        for word, rest in cat:
            if word == 'emoji':
                e = by_key.get(key_of(parse_hex(rest)))
                if e is None:
                    sys.exit('emojigen: emoji not in the data: ' + rest)
                named.add(id(e))
    placed = set()
    category_lists = []
    for cat in categories:
        items = []
        for word, rest in cat:
            if word == 'emoji':
                chosen = [by_key[key_of(parse_hex(rest))]]
            else:
                if rest not in by_subgroup:
                    sys.exit('emojigen: unknown subgroup: ' + rest)
                chosen = [e for e in by_subgroup[rest] if id(e) not in named]
            for e in chosen:
                # toned forms that are no variant (two people of different tones) stay out of the picker
                if id(e) in hidden_set or any(c in TONES for c in e.cps):
                    continue
                if id(e) in placed:
                    sys.exit('emojigen: placed twice: ' + hexseq(e.cps))
                placed.add(id(e))
                items.append(e)
        category_lists.append(items)
    rest = [e for e in bases if id(e) not in placed and id(e) not in hidden_set]
    unplaced = [e for e in rest if not any(c in TONES for c in e.cps)]
    if unplaced:
        sys.exit('emojigen: not placed: ' + ', '.join(f'{hexseq(e.cps)} ({e.subgroup})' for e in unplaced))
    tail = rest + [by_key[key_of(cps)] for cps in hidden]

    entries = []
    category_index = []

    def append(e):
        entries.append(e)
        position = len(entries)
        for v in e.variants:
            v.base = position
            entries.append(v)

    for items in category_lists:
        for e in items:
            category_index.append(len(entries))
            append(e)
    for e in tail:
        append(e)
    for e in entries:
        cps = list(e.cps)
        if len(cps) == 2 and cps[1] == FE0F:
            e.text = cps[:1]
            e.postfixed = True
        else:
            e.text = cps
    sizes = [len(items) for items in category_lists]
    return entries, category_index, sizes


def utf16(cps):
    units = []
    for c in cps:
        if c >= 0x10000:
            c -= 0x10000
            units += [0xD800 + (c >> 10), 0xDC00 + (c & 0x3FF)]
        else:
            units.append(c)
    return units


def packed_word(e):
    length = len(utf16(e.text))
    return (e.base or 0) | (length << 12) | (int(e.postfixed) << 18) | (int(bool(e.variants)) << 19)


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def numbers(values, per_line, width):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append('    ' + ', '.join(f'0x{v:0{width}X}' for v in values[i:i + per_line]) + ',')
    return '\n'.join(lines)


BANNER = '// Generated by tools/emojigen/emojigen.py from the Unicode emoji data and {layout}. Do not edit.\n'


def write_sources(out, entries, category_index, sizes):
    pool = []
    for e in entries:
        pool += utf16(e.text)
    starts = []
    start = 0
    for size in sizes:
        starts.append((start, size))
        start += size
    banner = BANNER.format(layout='tools/emojigen/emoji-layout.txt')
    header = banner + f'''#pragma once

#include <QtGlobal>

#include <array>
#include <utility>

namespace cvd::emoji::data {{

constexpr int kEntryCount = {len(entries)};
constexpr int kPoolSize = {len(pool)};
constexpr int kCategoryIndexSize = {len(category_index)};

// Per entry: bits 0-11 the 1-based position of its base (0 for none), 12-17 the text's length in
// UTF-16 units, 18 drawn with U+FE0F after it, 19 followed by its five skin-tone variants.
extern const quint32 packedEntries[kEntryCount];
// The entries' texts back to back, in list order.
extern const char16_t textPool[kPoolSize];
// List positions of the categories' emoji, one category after another.
extern const quint16 categoryIndex[kCategoryIndexSize];
// Start and count of each category in categoryIndex.
constexpr std::array<std::pair<int, int>, {len(starts)}> categorySlices = {{{{
{chr(10).join(f'    {{{s}, {c}}},' for s, c in starts)}
}}}};

}} // namespace cvd::emoji::data
'''
    source = banner + f'''#include "emojilistdata.h"

namespace cvd::emoji::data {{

const quint32 packedEntries[kEntryCount] = {{
{numbers([packed_word(e) for e in entries], 8, 5)}
}};

const char16_t textPool[kPoolSize] = {{
{numbers(pool, 10, 4)}
}};

const quint16 categoryIndex[kCategoryIndexSize] = {{
{numbers(category_index, 10, 4)}
}};

}} // namespace cvd::emoji::data
'''
    write_if_changed(os.path.join(out, 'emojilistdata.h'), header)
    write_if_changed(os.path.join(out, 'emojilistdata.cpp'), source)


def render_sheets(out, entries, font_path):
    from PIL import Image, ImageDraw, ImageFont

    font = ImageFont.truetype(font_path, FONT_SIZE, layout_engine=ImageFont.Layout.RAQM)
    per_sheet = COLUMNS * ROWS
    sheet_count = (len(entries) + per_sheet - 1) // per_sheet
    if sheet_count != SHEETS:
        sys.exit(f'emojigen: {len(entries)} entries need {sheet_count} sheets, not {SHEETS}')
    for sheet in range(sheet_count):
        cells = entries[sheet * per_sheet:(sheet + 1) * per_sheet]
        rows = ROWS if len(cells) == per_sheet else (len(cells) + COLUMNS - 1) // COLUMNS
        image = Image.new('RGBA', (COLUMNS * CELL, rows * CELL), (0, 0, 0, 0))
        for k, e in enumerate(cells):
            text = ''.join(chr(c) for c in e.cps)
            left, top, right, bottom = font.getbbox(text)
            glyph = Image.new('RGBA', (right, bottom), (0, 0, 0, 0))
            ImageDraw.Draw(glyph).text((0, 0), text, font=font, embedded_color=True)
            # the font's strike is wider than high: fit its width, centre it vertically
            scale = CELL / max(right, bottom)
            size = (max(1, round(right * scale)), max(1, round(bottom * scale)))
            glyph = glyph.resize(size, Image.LANCZOS)
            x = (k % COLUMNS) * CELL + (CELL - size[0]) // 2
            y = (k // COLUMNS) * CELL + (CELL - size[1]) // 2
            image.alpha_composite(glyph, (x, y))
        image.save(os.path.join(out, f'emoji_{sheet + 1}.webp'), 'WEBP', quality=90, method=2)


def statistics(entries, category_index, sizes):
    keys = [tuple(utf16(e.key())) for e in entries]
    key_set = set(keys)
    prefixes = set()
    for k in keys:
        for n in range(1, len(k)):
            prefixes.add(k[:n])
    return {
        'entries': len(entries),
        'bases': sum(1 for e in entries if e.base is None),
        'variants': sum(1 for e in entries if e.base is not None),
        'with skin tones': sum(1 for e in entries if e.variants),
        'postfixed': sum(1 for e in entries if e.postfixed),
        'with FE0F': sum(1 for e in entries if FE0F in e.text),
        'keycaps': sum(1 for e in entries if 0x20E3 in e.cps),
        'flag pairs': sum(1 for e in entries if len(e.cps) == 2 and all(0x1F1E6 <= c <= 0x1F1FF for c in e.cps)),
        'subdivision flags': sum(1 for e in entries if 0xE007F in e.cps),
        'ZWJ sequences': sum(1 for e in entries if ZWJ in e.cps),
        'prefix keys': len(key_set & prefixes),
        'first units': len({k[0] for k in keys}),
        'pool units': sum(len(utf16(e.text)) for e in entries),
        'categories': sizes,
        'category firsts and lasts': [(hexseq(entries[category_index[sum(sizes[:i])]].cps),
                                       hexseq(entries[category_index[sum(sizes[:i + 1]) - 1]].cps))
                                      for i in range(len(sizes))],
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--emoji-test', default='/usr/share/unicode/emoji/emoji-test.txt')
    parser.add_argument('--layout', default=os.path.join(os.path.dirname(__file__), 'emoji-layout.txt'))
    parser.add_argument('--font', default='/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf')
    parser.add_argument('--licence', default='/usr/share/doc/fonts-noto-color-emoji/copyright')
    parser.add_argument('--out', help='output folder')
    parser.add_argument('--statistics', action='store_true', help='print the list\'s counts and stop')
    args = parser.parse_args()

    emoji = read_test_file(args.emoji_test)
    entries, category_index, sizes = build_list(emoji, read_layout(args.layout))
    if args.statistics:
        for name, value in statistics(entries, category_index, sizes).items():
            print(f'{name}: {value}')
        return
    if not args.out:
        parser.error('--out is needed')
    os.makedirs(args.out, exist_ok=True)
    write_sources(args.out, entries, category_index, sizes)
    render_sheets(args.out, entries, args.font)
    shutil.copyfile(args.licence, os.path.join(args.out, 'emoji_font_licence.txt'))


if __name__ == '__main__':
    main()
