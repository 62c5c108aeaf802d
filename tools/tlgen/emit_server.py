"""The server side of the wire (library tl_server): readers of the requests the client
writes, and of the types only the client sends."""

from cppwriter import banner, forward_declarations, ns_close, ns_open, source_includes
from tlschema import FAMILIES

HEADER = "tl/generated/server/tlserver.h"


def q(obj):
    return "tl::" + obj.cpp


def read_param(p, owner):
    ft = p.type
    member = owner + p.member
    if ft.kind == "request":
        return "%s = readRequest(stream);" % member
    if ft.kind == "object" and ft.type.send_only:
        return "read(stream, %s);" % member
    if ft.kind == "object":
        return "%s = tl::%s::create(stream);" % (member, ft.type.cpp)
    return "%s.fromStream(stream);" % member


def request_reader(r):
    text = "void read(core::TLstream& stream, %s&%s)\n{\n" % (q(r), " request" if r.params else "")
    text += "    const quint32 id = stream.readOneUnit();\n"
    text += "    if (id != %s::TypeId) {\n" % q(r)
    text += '        throw core::TLBadTypeIdException("%s::read", id, %s::TypeId);\n    }\n' % (r.name, q(r))
    text += "".join("    %s\n" % read_param(p, "request.") for p in r.params)
    return text + "}\n\n"


def type_reader(t):
    text = "void read(core::TLstream& stream, tl::Ptr<%s>& object)\n{\n" % q(t)
    text += "    const quint32 id = core::peekTypeId(stream);\n    switch (id) {\n"
    for c in t.constructors:
        text += "    case %s::TypeId: {\n" % q(c)
        if any(f.type.kind == "request" for f in c.fields):
            text += "        auto read = tl::Ptr<%s>::create();\n" % q(c)
            text += "        stream.readOneUnit();\n"
            text += "".join("        %s\n" % read_param(f, "read->") for f in c.fields)
            text += "        object = read;\n"
        else:
            text += "        object = core::readObject<%s>(stream);\n" % q(c)
        text += "        return;\n    }\n"
    text += '    default:\n        throw core::TLBadTypeIdException("%s::create", id);\n    }\n}\n\n' % t.name
    return text


def reader_name(family):
    return "readRequest" if family == "" else "read%sRequest" % family.capitalize()


def area_dispatch(family, area, reqs):
    """The requests of one area and family: null for an id of another area."""
    text = "tl::Ptr<%s> %s_%s(quint32 id, core::TLstream& stream)\n{\n" % (
        FAMILIES[family][4], reader_name(family), area)
    text += "    switch (id) {\n"
    for r in reqs:
        text += "    case %s::TypeId: {\n" % q(r)
        text += "        auto request = tl::Ptr<%s>::create();\n" % q(r)
        text += "        read(stream, *request);\n        return request;\n    }\n"
    return text + "    default:\n        return nullptr;\n    }\n}\n\n"


def dispatch(schema, family):
    root = FAMILIES[family][4]
    name = reader_name(family)
    text = "tl::Ptr<%s> %s(core::TLstream& stream)\n{\n" % (root, name)
    text += "    const quint32 id = core::peekTypeId(stream);\n"
    for area in areas_of(schema, family):
        text += "    if (tl::Ptr<%s> request = %s_%s(id, stream)) {\n        return request;\n    }\n" % (
            root, name, area)
    text += '    throw core::TLBadTypeIdException("%s::read", id);\n}\n\n' % root
    return text


def plain_errors(schema):
    """The error constructors whose empty fields are valid on the wire: no objects in them."""
    return sorted((c for c in schema.error_constructors() if c.type.family == "" and all(p.type.kind in ("scalar", "vector")
                                                                    for p in c.fields)), key=lambda c: c.id)


def error_maker(schema):
    text = "tl::Ptr<core::CVLObject> makeError(quint32 id)\n{\n    switch (id) {\n"
    for c in plain_errors(schema):
        text += "    case %s::TypeId:\n        return tl::Ptr<%s>::create();\n" % (q(c), q(c))
    return text + "    default:\n        return nullptr;\n    }\n}\n\n"


def families(schema):
    return sorted({r.family for r in schema.requests})


def areas_of(schema, family):
    return [a for a in schema.areas if any(r.area == a and r.family == family for r in schema.requests)]


def emit(schema, out):
    send_types = [t for t in schema.types.values() if t.send_only]
    head = banner("request readers") + "#pragma once\n\n"
    head += '#include "tl/core/cvlobject.h"\n#include "tl/core/tlobject.h"\n\n#include <QSharedPointer>\n\n'
    head += forward_declarations(schema.requests + send_types) + "\n"
    head += ns_open(("server",)) + "\n"
    head += "// Reads a request the client wrote: checks its id, then reads its parameters.\n"
    for f in families(schema):
        head += "tl::Ptr<%s> %s(core::TLstream& stream);\n" % (FAMILIES[f][4], reader_name(f))
    head += "\n// The same for one request class; the id must be its own.\n"
    for r in schema.requests:
        head += "void read(core::TLstream& stream, %s& request);\n" % q(r)
    head += "\n// The error of the id with its fields empty; null for other ids and for errors that hold objects.\n"
    head += "tl::Ptr<core::CVLObject> makeError(quint32 id);\n"
    head += "\n// Readers of the types only the client sends.\n"
    for t in send_types:
        head += "void read(core::TLstream& stream, tl::Ptr<%s>& object);\n" % q(t)
    head += "\n// The requests of one area, by id; null for the id of another area.\n"
    for f in families(schema):
        for area in areas_of(schema, f):
            head += "tl::Ptr<%s> %s_%s(quint32 id, core::TLstream& stream);\n" % (
                FAMILIES[f][4], reader_name(f), area)
    head += "\n" + ns_close(("server",))
    out.add(HEADER, head)
    includes = ('#include "tl/core/tlbadtypeidexception.h"\n'
                '#include "tl/core/tlreader.h"\n#include "tl/core/tlstream.h"\n\n')
    for area in schema.areas:
        reqs = [r for r in schema.requests if r.area == area]
        types = [t for t in send_types if t.area == area]
        if not reqs and not types:
            continue
        items = reqs + types + [c for t in types for c in t.constructors]
        text = banner("request readers of %s.tl" % area) + '#include "%s"\n\n' % HEADER
        text += source_includes(schema, items) + "\n" + includes + ns_open(("server",)) + "\n"
        text += "".join(request_reader(r) for r in reqs) + "".join(type_reader(t) for t in types)
        for f in families(schema):
            of_family = [r for r in reqs if r.family == f]
            if of_family:
                text += area_dispatch(f, area, of_family)
        out.add("tl/generated/server/src/%s_server.cpp" % area, text + ns_close(("server",)))
    text = banner("request dispatch") + '#include "%s"\n\n' % HEADER
    text += source_includes(schema, plain_errors(schema)) + "\n" + includes + ns_open(("server",)) + "\n"
    text += "".join(dispatch(schema, f) for f in families(schema)) + error_maker(schema)
    out.add("tl/generated/server/src/dispatch.cpp", text + ns_close(("server",)))
