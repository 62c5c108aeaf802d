"""The cases of the log-text test: for every constructor with fields and every request of the
application schema, a maker that fills each field with a value of its own and the two texts
the object must give, worked out here from the text rules of the runtime, independently of
the generated dumps. Nested objects are filled one level deep; deeper ones stay unset and
show the null marker."""

import struct

from cppwriter import banner, ns_header

HEADER = "tests/generated/dumpcases.h"
NULL_TEXT = "(null)"
MASK_TEXT = "(masked)"
LIST_ID = 0x1CB5C415
MAP_ID = 0x2DC6D526
MAX_DEPTH = 1


class Value:
    """One value: the C++ expression that makes it and its two texts."""

    def __init__(self, cpp, text, hexview):
        self.cpp = cpp
        self.text = text
        self.hex = hexview


def words(units):
    return " ".join("%08x" % (u & 0xFFFFFFFF) for u in units)


def string_hex(data):
    n = len(data)
    head = bytes([n]) if n < 254 else bytes([254, n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF])
    raw = head + data
    raw += b"\0" * (-len(raw) % 4)
    units = [struct.unpack("<I", raw[i:i + 4])[0] for i in range(0, len(raw), 4)]
    return "\n".join(words(units[i:i + 4]) for i in range(0, len(units), 4))


def cpp_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\n", "\\n")


class Maker:
    def __init__(self, schema):
        self.schema = schema
        self.counter = 0
        self.depth = 0
        self.wrapped = next(r for r in schema.requests if r.mask and r.family == "")
        self.namespaces = set()  # of the classes the made values build

    def next(self):
        self.counter += 1
        return self.counter

    def scalar(self, scalar, label):
        k = self.next()
        if scalar == "TLint":
            return Value("tl::core::TLint(%d)" % k, str(k), words([k]))
        if scalar == "TLlong":
            # Every other long has its top bit set; the text is the unsigned value.
            v = (k << 32) | (k + 1)
            if k % 2 == 1:
                v = -v
            u = v & 0xFFFFFFFFFFFFFFFF
            return Value("tl::core::TLlong(Q_INT64_C(%d))" % v, str(u), words([u, u >> 32]))
        if scalar == "TLdouble":
            v = k + 0.5
            low, high = struct.unpack("<II", struct.pack("<d", v))
            return Value("tl::core::TLdouble(%r)" % v, "%g" % v, words([low, high]))
        if scalar == "TLBool":
            v = k % 2 == 1
            return Value("tl::core::TLBool(%s)" % ("true" if v else "false"), "true" if v else "false",
                         words([0x997275B5 if v else 0xBC799737]))
        if scalar == "TLstring":
            v = "%s%%1" % label
            return Value("tl::core::TLstring(%s)" % cpp_string(v), '"%s"' % v, string_hex(v.encode()))
        if scalar in ("TLint128", "TLint256"):
            units = [k + i for i in range(4 if scalar == "TLint128" else 8)]
            text = words(units)
            cpp = "[] { tl::core::%s x; x.units = {%s}; return x; }()" % (
                scalar, ", ".join("%du" % u for u in units))
            return Value(cpp, text if scalar == "TLint128" else "0x" + text, text)
        raise ValueError(scalar)

    def obj(self, t):
        """A constructor of type t, filled; None (unset) below the nesting limit."""
        if self.depth > MAX_DEPTH or not t.constructors:
            return None
        c = next((c for c in t.constructors if c.fields), t.constructors[0])
        return self.constructor(c)

    def null(self, cpp_type):
        return Value("tl::Ptr<%s>()" % cpp_type, NULL_TEXT, NULL_TEXT)

    def constructor(self, c):
        self.namespaces.add(tuple(c.ns))
        self.depth += 1
        lines, texts, hexes = [], [], []
        for f in c.fields:
            v = self.field(f, c.dotted)
            lines += v.cpp_lines("o%d->%s" % (self.depth, f.member)) if isinstance(v, Filler) else [
                "o%d->%s = %s;" % (self.depth, f.member, v.cpp)]
            secret = f.name in c.secret
            texts.append("\t[%s] = %s" % (f.name, MASK_TEXT if secret else v.text))
            hexes.append(MASK_TEXT if secret else v.hex)
        self.depth -= 1
        body = "auto o{d} = tl::Ptr<tl::{c}>::create(); {lines} return o{d};".format(
            d=self.depth + 1, c=c.cpp, lines=" ".join(lines))
        return Value("[] { %s }()" % body, "\n".join(texts), " ".join(hexes))

    def request(self, r):
        self.namespaces.add(tuple(r.ns))
        self.depth += 1
        lines, items = [], ["%08x" % r.id]
        for p in r.params:
            v = self.field(p, r.dotted)
            lines += v.cpp_lines("o%d->%s" % (self.depth, p.member)) if isinstance(v, Filler) else [
                "o%d->%s = %s;" % (self.depth, p.member, v.cpp)]
            items.append(MASK_TEXT if p.name in r.mask else v.hex)
        self.depth -= 1
        body = "auto o{d} = tl::Ptr<tl::{c}>::create(); {lines} return o{d};".format(
            d=self.depth + 1, c=r.cpp, lines=" ".join(lines))
        text = " ".join(items)
        return Value("[] { %s }()" % body, text, text)

    def element(self, t):
        v = self.obj(t)
        return v if v is not None else self.null("tl::" + t.cpp)

    def field(self, f, owner):
        ft = f.type
        label = f.name
        if ft.kind == "scalar":
            return self.scalar(ft.scalar, label)
        if ft.kind == "object":
            return self.element(ft.type)
        if ft.kind == "request":
            if self.depth > MAX_DEPTH:
                return self.null("tl::TLRequest")
            return self.request(self.wrapped)
        if ft.kind == "vector":
            items = [self.scalar(ft.scalar, label + "A"), self.scalar(ft.scalar, label + "B")]
            return Filler("append", items, None, LIST_ID)
        if ft.kind == "ptrvector":
            return Filler("append", [self.element(ft.type)], None, LIST_ID)
        if ft.kind == "map":
            return Filler("insert", [self.scalar(ft.scalar, label + "V")], [self.scalar(ft.key, label + "K")],
                          MAP_ID)
        if ft.kind == "ptrmap":
            key = self.scalar(ft.key, label + "K")
            return Filler("insert", [self.element(ft.type)], [key], MAP_ID)
        raise ValueError("%s: %s" % (owner, ft.kind))


class Filler:
    """A container value: filled by statements rather than by one expression."""

    def __init__(self, method, items, keys, box):
        self.method, self.items, self.keys, self.box = method, items, keys, box
        if keys is None:
            body = "\titems count = %d\n\t{\n%s\n\t}" % (len(items), " , \n\t".join(i.text for i in items))
            hexes = ["%08x" % len(items)] + [i.hex for i in items]
        else:
            body = "\t{\n%s\n\t}" % " , \n\t".join(k.text + " -> " + i.text for k, i in zip(keys, items))
            hexes = ["%08x" % len(items)]
            for k, i in zip(keys, items):
                hexes += [k.hex, i.hex]
        self.text = "\n\t{typeid = 0x%08x}\n%s" % (box, body)
        self.hex = "%08x %s" % (box, " ".join(hexes))

    def cpp_lines(self, member):
        if self.keys is None:
            return ["%s.append(%s);" % (member, i.cpp) for i in self.items]
        return ["%s.insert(%s, %s);" % (member, k.cpp, i.cpp) for k, i in zip(self.keys, self.items)]


def literal(text):
    """A QString literal, split after each line feed to keep the generated lines short."""
    parts = text.split("\n")
    pieces = [cpp_string(p + "\n") for p in parts[:-1]] + [cpp_string(parts[-1])]
    return "QStringLiteral(%s)" % "\n            ".join(pieces)


def case(name, value):
    return ('    cases.append({"%s", [] { return tl::Ptr<tl::core::CVLObject>(%s); },\n'
            "        %s,\n        %s});\n") % (name, value.cpp, literal(value.text), literal(value.hex))


def emit(schema, out):
    areas = [a for a in schema.areas
             if any(c.area == a and c.fields and c.type.family == "" for c in schema.constructors)
             or any(r.area == a and r.family == "" for r in schema.requests)]
    head = banner("log-text cases") + "#pragma once\n\n"
    head += '#include "tl/core/tlptr.h"\n\n#include <QList>\n#include <QString>\n\n'
    head += "namespace tltest {\n\n"
    head += ("// An object with a value of its own in every field, and the texts it must give.\n"
             "struct DumpCase\n{\n    const char* name;\n"
             "    tl::Ptr<tl::core::CVLObject> (*make)();\n    QString text;\n    QString hex;\n};\n\n")
    head += "".join("void appendDumpCases_%s(QList<DumpCase>& cases);\n" % a for a in areas)
    head += "\ninline QList<DumpCase> dumpCases()\n{\n    QList<DumpCase> cases;\n"
    head += "".join("    appendDumpCases_%s(cases);\n" % a for a in areas)
    head += "    return cases;\n}\n\n} // namespace tltest\n"
    out.add(HEADER, head)
    for a in areas:
        maker = Maker(schema)
        text = "void appendDumpCases_%s(QList<DumpCase>& cases)\n{\n" % a
        for c in schema.constructors:
            if c.area == a and c.fields and c.type.family == "":
                maker.counter = 0
                text += case(c.cpp, maker.constructor(c))
        for r in schema.requests:
            if r.area == a and r.family == "":
                maker.counter = 0
                text += case(r.cpp, maker.request(r))
        text += "}\n\n} // namespace tltest\n"
        head = banner("log-text cases of %s.tl" % a)
        head += "".join('#include "%s"\n' % ns_header(ns) for ns in sorted(maker.namespaces))
        head += '#include "%s"\n\nnamespace tltest {\n\n' % HEADER
        out.add("tests/generated/dumpcases_%s.cpp" % a, head + text)
