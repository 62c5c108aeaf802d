"""Per area: the field operations of the constructors, the readers of the abstract types
and the writers of the requests."""

from cppwriter import banner, codec_includes, cpp_type, ns_close, ns_open, reader_call

INCLUDES = (
    '#include "tl/core/tlbadtypeidexception.h"\n'
    '#include "tl/core/tldump.h"\n'
    '#include "tl/core/tlhex.h"\n'
    '#include "tl/core/tlreader.h"\n'
    '#include "tl/core/tlstream.h"\n'
)


def write_field(ns, owner, f, location):
    if f.type.is_pointer():
        return 'core::requireObject(%s, "%s::%s").toStream(stream);' % (f.member, owner, location)
    return "%s.toStream(stream);" % f.member


def read_field(ns, f):
    if f.type.is_pointer():
        return "%s = %s;" % (f.member, reader_call(ns, f.type))
    return "%s.fromStream(stream);" % f.member


def size_term(ns, owner, f, location):
    if f.type.is_pointer():
        return 'core::requireObject(%s, "%s::%s").byteSize()' % (f.member, owner, location)
    return "%s.byteSize()" % f.member


def sum_terms(terms, first=None):
    terms = ([first] if first else []) + terms
    return "\n        + ".join(terms) if terms else "0"


def constructor_codec(c):
    ns, n = c.ns, c.name
    text = "%s::%s() = default;\n\n" % (n, n) if c.fields else ""
    if c.takes_values():
        # Fields held by the abstract type cannot be initialised here: they are assigned.
        args = ", ".join("const %s& %s" % (cpp_type(ns, f.type), f.member) for f in c.fields)
        body = "".join("    this->%s = %s;\n" % (f.member, f.member) for f in c.fields)
        text += "%s::%s(%s)\n{\n%s}\n\n" % (n, n, args, body)
    text += "%s::~%s() = default;\n\n" % (n, n)
    # The id and the fields in one body, so the scalar writes inline into it.
    text += "void %s::toStream(core::TLstream& stream) const\n{\n    stream << qint32(TypeId);\n" % n
    text += "".join("    %s\n" % write_field(ns, n, f, "toStream") for f in c.fields) + "}\n\n"
    if not c.fields:
        return text
    text += "void %s::readFields(core::TLstream& stream)\n{\n" % n
    text += "".join("    %s\n" % read_field(ns, f) for f in c.fields) + "}\n\n"
    text += "qint32 %s::fieldsSize() const\n{\n    return %s;\n}\n\n" % (
        n, sum_terms([size_term(ns, n, f, "fieldsSize") for f in c.fields]))
    return text


def reader_body(ns, location, ctors):
    text = "    const quint32 id = core::peekTypeId(stream);\n    switch (id) {\n"
    for c in ctors:
        reader = "readObject" if c.fields else "readFieldless"
        text += "    case %s::TypeId:\n        return core::%s<%s>(stream);\n" % (
            c.cpp_in(ns), reader, c.cpp_in(ns))
    text += '    default:\n        throw core::TLBadTypeIdException("%s::create", id);\n    }\n' % location
    return text


def type_reader(schema, t):
    text = "%s::~%s() = default;\n\n" % (t.name, t.name)
    ctors = None
    if t.error_root:
        ctors = schema.error_constructors()
    elif t.has_reader():
        ctors = t.constructors
    if ctors is not None:
        text += "tl::Ptr<%s> %s::create(core::TLstream& stream)\n{\n" % (t.name, t.name)
        text += reader_body(t.ns, t.name, ctors) + "}\n\n"
    return text


def request_codec(r):
    ns, n = r.ns, r.name
    text = ""
    if r.params:
        text += "%s::%s() = default;\n\n" % (n, n)
        args = ", ".join("const %s& %s" % (cpp_type(ns, p.type), p.member) for p in r.params)
        inits = "\n    , ".join("%s(%s)" % (p.member, p.member) for p in r.params)
        text += "%s::%s(%s)\n    : %s\n{}\n\n" % (n, n, args, inits)
    text += "%s::~%s() = default;\n\n" % (n, n)
    text += "qint32 %s::byteSize() const\n{\n    return %s;\n}\n\n" % (
        n, sum_terms([size_term(ns, n, p, "byteSize") for p in r.params], "4"))
    text += "void %s::toStream(core::TLstream& stream) const\n{\n" % n
    text += "    stream << qint32(TypeId);\n"
    text += "".join("    %s\n" % write_field(ns, n, p, "toStream") for p in r.params) + "}\n\n"
    return text


def by_namespace(items):
    groups = {}
    for item in items:
        groups.setdefault(item.ns, []).append(item)
    return sorted(groups.items())


def source(schema, what, groups, body):
    text = banner(what)
    text += codec_includes(schema, [item for _, items in groups for item in items]) + "\n" + INCLUDES + "\n"
    for ns, items in groups:
        text += ns_open(ns) + "\n"
        for item in items:
            text += body(item)
        text += ns_close(ns) + "\n"
    return text


def area_sources(schema):
    """(relative path, kind) of every source this emitter writes, per area."""
    out = []
    for area in schema.areas:
        if any(c.area == area for c in schema.constructors):
            out.append(("tl/generated/src/%s_constructors.cpp" % area, area, "constructors"))
        if any(t.area == area for t in schema.types.values()):
            out.append(("tl/generated/src/%s_types.cpp" % area, area, "types"))
        if any(r.area == area for r in schema.requests):
            out.append(("tl/generated/src/%s_requests.cpp" % area, area, "requests"))
    return out


def emit(schema, out):
    for path, area, kind in area_sources(schema):
        if kind == "constructors":
            groups = by_namespace([c for c in schema.constructors if c.area == area])
            out.add(path, source(schema, "constructors of %s.tl" % area, groups, constructor_codec))
        elif kind == "types":
            groups = by_namespace([t for t in schema.types.values() if t.area == area])
            out.add(path, source(schema, "abstract types of %s.tl" % area, groups, lambda t: type_reader(schema, t)))
        else:
            groups = by_namespace([r for r in schema.requests if r.area == area])
            out.add(path, source(schema, "requests of %s.tl" % area, groups, request_codec))
