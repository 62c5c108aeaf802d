"""The two log texts of the schema objects: the field dump (toString) of every constructor
with fields, one "\\t[name] = text" line per field, and the wire view (toHexString) of every
constructor and request, the fields' own views joined by blanks (a request first shows its
id). Both follow the wire order of the fields. A masked request parameter and a secret
constructor field show the mask text in both forms. Texts are concatenated, never passed
through QString::arg, so a value holding "%1" comes out unchanged.

Constructors without fields keep the empty texts of CVLModel. The transport family's
classes print by the same rules."""

from cppwriter import banner, codec_includes, ns_close, ns_open
from tlschema import Request, SchemaError

INCLUDES = '#include "tl/core/tldump.h"\n#include "tl/core/tlhex.h"\n'


def has_dumps(c):
    return bool(c.fields)


def constructor_declarations(c):
    """Declarations of the constructor class's own dumps, for emit_headers."""
    if not has_dumps(c):
        return ""
    return "    QString toString() const override;\n    QString toHexString() const override;\n"


def text_term(f, hidden):
    if hidden:
        return "core::maskedText()"
    if f.type.is_pointer():
        return "core::objectText(%s)" % f.member
    return "%s.toString()" % f.member


def hex_term(f, hidden):
    if hidden:
        return "core::maskedText()"
    if f.type.is_pointer():
        return "core::objectHexText(%s)" % f.member
    return "%s.toHexString()" % f.member


def cpp_literal(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\n", "\\n")


def join(terms):
    return "\n        + ".join(terms)


def field_dump(c):
    terms = []
    for i, f in enumerate(c.fields):
        label = ("" if i == 0 else "\n") + "\t[%s] = " % f.name
        terms.append('QLatin1String("%s")' % cpp_literal(label))
        terms.append(text_term(f, f.name in c.secret))
    return "QString %s::toString() const\n{\n    return %s;\n}\n\n" % (c.name, join(terms))


def wire_view(name, leading, items):
    """leading: the first term (a request's id) or None; items: the fields' terms."""
    terms = [leading] if leading else []
    for item in items:
        if terms:
            terms.append("QLatin1Char(' ')")
        terms.append(item)
    return "QString %s::toHexString() const\n{\n    return %s;\n}\n\n" % (name, join(terms))


def constructor_dumps(c):
    if not has_dumps(c):
        return ""
    items = [hex_term(f, f.name in c.secret) for f in c.fields]
    return field_dump(c) + wire_view(c.name, None, items)


def request_dumps(r):
    items = [hex_term(p, p.name in r.mask) for p in r.params]
    return wire_view(r.name, "core::hex32(TypeId)", items)


def check(schema):
    for c in schema.constructors:
        for name in c.secret:
            if not any(f.name == name for f in c.fields):
                raise SchemaError("%s: secret names no field %s" % (c.line, name))
    for r in schema.requests:
        for name in r.mask:
            if not any(p.name == name for p in r.params):
                raise SchemaError("%s: mask names no parameter %s" % (r.line, name))


def emit(schema, out):
    check(schema)
    for area in schema.areas:
        ctors = [c for c in schema.constructors if c.area == area and has_dumps(c)]
        reqs = [r for r in schema.requests if r.area == area]
        if not ctors and not reqs:
            continue
        groups = {}
        for item in ctors + reqs:
            groups.setdefault(item.ns, []).append(item)
        text = banner("log texts of %s.tl" % area)
        text += codec_includes(schema, ctors + reqs) + "\n" + INCLUDES + "\n"
        for ns in sorted(groups):
            text += ns_open(ns) + "\n"
            for item in groups[ns]:
                text += request_dumps(item) if isinstance(item, Request) else constructor_dumps(item)
            text += ns_close(ns) + "\n"
        out.add("tl/generated/src/%s_dumps.cpp" % area, text)
