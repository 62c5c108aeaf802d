"""The round-trip cases of the tests: for every constructor a maker that fills each field
with a distinct value and a field-by-field comparison, for every request a maker, and the
ids every reader accepts."""

from cppwriter import banner, forward_declarations, source_includes

HEADER = "tests/generated/schemacases.h"


def fn(obj):
    return "make_" + obj.cpp.replace("::", "_")


def cheapest(schema):
    """Per type, the constructor that nests the fewest objects (ends the recursion)."""
    cost = {}
    for _ in range(len(schema.types) + 1):
        changed = False
        for t in schema.types.values():
            for c in t.constructors:
                total = 1
                for f in c.fields:
                    if f.type.kind == "object":
                        total += cost.get(f.type.type.dotted + t.family, (10 ** 9, None))[0]
                key = t.dotted + t.family
                if total < cost.get(key, (10 ** 9, None))[0]:
                    cost[key] = (total, c)
                    changed = True
        if not changed:
            break
    return {k: v[1] for k, v in cost.items()}


def scalar_next(scalar):
    return "v.next%s()" % {"TLint": "Int", "TLlong": "Long", "TLdouble": "Double", "TLBool": "Bool",
                           "TLstring": "String", "TLint128": "Int128", "TLint256": "Int256"}[scalar]


def fill(schema, owner, f, empty_request):
    ft, m = f.type, owner + f.member
    if ft.kind == "scalar":
        return ["%s = %s;" % (m, scalar_next(ft.scalar))]
    if ft.kind == "object":
        return ["%s = %s(v);" % (m, fn(ft.type))]
    if ft.kind == "request":
        return ["%s = tl::Ptr<tl::%s>::create();" % (m, empty_request.cpp)]
    if ft.kind == "vector":
        return ["%s.append(%s);" % (m, scalar_next(ft.scalar))] * 2
    if ft.kind == "ptrvector":
        return ["if (!v.deep()) {", "    %s.append(%s(v));" % (m, fn(ft.type)),
                "    %s.append(%s(v));" % (m, fn(ft.type)), "}"]
    if ft.kind == "map":
        return ["%s.insert(%s, %s);" % (m, scalar_next(ft.key), scalar_next(ft.scalar))] * 2
    if ft.kind == "ptrmap":
        return ["if (!v.deep()) {", "    %s.insert(%s, %s(v));" % (m, scalar_next(ft.key), fn(ft.type)), "}"]
    raise ValueError(ft.kind)


def constructor_maker(schema, c, empty_request):
    text = "tl::Ptr<tl::%s> %s(SchemaValues& v)\n{\n" % (c.cpp, fn(c))
    text += "    auto o = tl::Ptr<tl::%s>::create();\n" % c.cpp
    if c.fields:
        text += "    v.enter();\n"
        for f in c.fields:
            text += "".join("    %s\n" % line for line in fill(schema, "o->", f, empty_request))
        text += "    v.leave();\n"
    else:
        text += "    Q_UNUSED(v);\n"
    return text + "    return o;\n}\n\n"


def type_maker(schema, t, cheap):
    text = "tl::Ptr<tl::%s> %s(SchemaValues& v)\n{\n" % (t.cpp, fn(t))
    if len(t.constructors) == 1:
        return text + "    return %s(v);\n}\n\n" % fn(t.constructors[0])
    text += "    if (v.deep()) {\n        return %s(v);\n    }\n" % fn(cheap[t.dotted + t.family])
    text += "    switch (v.pick(%d)) {\n" % len(t.constructors)
    for i, c in enumerate(t.constructors[:-1]):
        text += "    case %d:\n        return %s(v);\n" % (i, fn(c))
    text += "    default:\n        return %s(v);\n    }\n}\n\n" % fn(t.constructors[-1])
    return text


def diff(c):
    text = "QStringList diff_%s(const tl::core::CVLModel& a, const tl::core::CVLModel& b)\n{\n" % fn(c)
    if not c.fields:
        return text + "    Q_UNUSED(a);\n    Q_UNUSED(b);\n    return {};\n}\n\n"
    text += "    const auto& x = dynamic_cast<const tl::%s&>(a);\n" % c.cpp
    text += "    const auto& y = dynamic_cast<const tl::%s&>(b);\n    QStringList out;\n" % c.cpp
    for f in c.fields:
        text += '    if (!sameValue(x.%s, y.%s)) {\n        out << QStringLiteral("%s");\n    }\n' % (
            f.member, f.member, f.name)
    return text + "    return out;\n}\n\n"


def root_type(t):
    while t.parent is not None:
        t = t.parent
    return t


def reader_expr(t):
    if t.send_only:
        return ("[](tl::core::TLstream& s) -> tl::Ptr<tl::core::CVLModel> {\n"
                "             tl::Ptr<tl::%s> o;\n             tl::server::read(s, o);\n"
                "             return o;\n         }") % t.cpp
    root = root_type(t)
    return ("[](tl::core::TLstream& s) -> tl::Ptr<tl::core::CVLModel> { return tl::%s::create(s); }"
            % root.cpp)


def constructor_reader_expr(c):
    """How a case reads the constructor back: its type's reader, or the constructor itself
    where the receiver picks it by its id."""
    if c.type.props.get("noreader"):
        return ("[](tl::core::TLstream& s) -> tl::Ptr<tl::core::CVLModel> {\n"
                "             return tl::core::readObject<tl::%s>(s);\n         }") % c.cpp
    return reader_expr(c.type)


def request_reader(r):
    name = "readRequest" if r.family == "" else "read%sRequest" % r.family.capitalize()
    return ("[](tl::core::TLstream& s) -> tl::Ptr<tl::core::CVLRequest> { return tl::server::%s(s); }"
            % name)


def request_maker(schema, r, empty_request):
    text = "tl::Ptr<tl::core::CVLRequest> %s(SchemaValues& v)\n{\n" % fn(r)
    text += "    auto o = tl::Ptr<tl::%s>::create();\n" % r.cpp
    if not r.params:
        text += "    Q_UNUSED(v);\n"
    for p in r.params:
        text += "".join("    %s\n" % line for line in fill(schema, "o->", p, empty_request))
    return text + "    return o;\n}\n\n"


def emit(schema, out):
    empty_request = next(r for r in schema.requests if not r.params and r.family == "")
    cheap = cheapest(schema)
    head = banner("round-trip cases") + "#pragma once\n\n#include \"tests/tl/schemavalues.h\"\n"
    head += "\n#include <QList>\n\n"
    head += forward_declarations([t for t in schema.types.values() if t.constructors] + schema.constructors)
    head += "\nnamespace tltest {\n\n"
    areas = [a for a in schema.areas if any(c.area == a for c in schema.constructors)
             or any(r.area == a for r in schema.requests)]
    for t in schema.types.values():
        if t.constructors:
            head += "tl::Ptr<tl::%s> %s(SchemaValues& v);\n" % (t.cpp, fn(t))
    for c in schema.constructors:
        head += "tl::Ptr<tl::%s> %s(SchemaValues& v);\n" % (c.cpp, fn(c))
    head += "\n"
    for a in areas:
        ident = a.replace("-", "_")
        head += "void appendConstructorCases_%s(QList<ConstructorCase>& cases);\n" % ident
        head += "void appendRequestCases_%s(QList<RequestCase>& cases);\n" % ident
        head += "void appendReaderCases_%s(QList<ReaderCase>& cases);\n" % ident
    head += "\ninline QList<ConstructorCase> constructorCases()\n{\n    QList<ConstructorCase> cases;\n"
    head += "".join("    appendConstructorCases_%s(cases);\n" % a.replace("-", "_") for a in areas)
    head += "    return cases;\n}\n\ninline QList<RequestCase> requestCases()\n{\n    QList<RequestCase> cases;\n"
    head += "".join("    appendRequestCases_%s(cases);\n" % a.replace("-", "_") for a in areas)
    head += "    return cases;\n}\n\ninline QList<ReaderCase> readerCases()\n{\n    QList<ReaderCase> cases;\n"
    head += "".join("    appendReaderCases_%s(cases);\n" % a.replace("-", "_") for a in areas)
    head += "    return cases;\n}\n\n"
    head += "// The abstract types of the application schema.\ninline QStringList abstractTypeNames()\n{\n"
    head += "    return {\n%s    };\n}\n\n" % "".join(
        '        QStringLiteral("%s"),\n' % t.cpp for t in schema.types.values() if t.family == "")
    head += "} // namespace tltest\n"
    out.add(HEADER, head)
    includes = '#include "%s"\n#include "tl/core/tlreader.h"\n#include "tl/generated/server/tlserver.h"\n\n' % HEADER
    for a in areas:
        ident = a.replace("-", "_")
        ctors = [c for c in schema.constructors if c.area == a]
        reqs = [r for r in schema.requests if r.area == a]
        types = [t for t in schema.types.values() if t.area == a and t.constructors]
        roots = [root_type(t) for t in schema.types.values() if t.area == a]
        needed = ctors + reqs + types + roots + [empty_request]
        text = banner("round-trip cases of %s.tl" % a) + includes + source_includes(schema, needed)
        text += "\nnamespace tltest {\n\n"
        text += "".join(constructor_maker(schema, c, empty_request) + diff(c) for c in ctors)
        text += "".join(type_maker(schema, t, cheap) for t in types)
        text += "".join(request_maker(schema, r, empty_request) for r in reqs)
        text += "void appendConstructorCases_%s(QList<ConstructorCase>& cases)\n{\n" % ident
        text += "    Q_UNUSED(cases);\n"
        for c in ctors:
            text += ('    cases.append({"%s", %s, %s, [](SchemaValues& v) -> tl::Ptr<tl::core::CVLModel> '
                     "{ return %s(v); },\n         %s,\n         diff_%s});\n") % (
                c.cpp, "true" if c.type.family else "false", "true" if c.type.is_error() else "false",
                fn(c), constructor_reader_expr(c), fn(c))
        text += "}\n\nvoid appendRequestCases_%s(QList<RequestCase>& cases)\n{\n" % ident
        text += "    Q_UNUSED(cases);\n"
        for r in reqs:
            text += '    cases.append({"%s", %s, %s, %s});\n' % (
                r.cpp, "true" if r.family else "false", fn(r), request_reader(r))
        text += "}\n\nvoid appendReaderCases_%s(QList<ReaderCase>& cases)\n{\n" % ident
        text += "    Q_UNUSED(cases);\n"
        for t in [t for t in schema.types.values() if t.area == a]:
            if (t.is_error() and not t.error_root) or t.props.get("noreader"):
                continue
            ids = schema.error_constructors() if t.error_root else t.constructors
            text += '    cases.append({"%s", {%s},\n         %s});\n' % (
                t.name, ", ".join("0x%08xu" % c.id for c in ids), reader_expr(t))
        text += "}\n\n} // namespace tltest\n"
        out.add("tests/generated/schemacases_%s.cpp" % ident, text)
