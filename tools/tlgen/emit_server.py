"""The server side of the wire (library tl_server): readers of the requests the client
writes, and of the types only the client sends."""

from cppwriter import banner, ns_close, ns_open
from emit_headers import public_header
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
    text = "void read(core::TLstream& stream, QSharedPointer<%s>& object)\n{\n" % q(t)
    text += "    const quint32 id = core::peekTypeId(stream);\n    switch (id) {\n"
    for c in t.constructors:
        text += "    case %s::TypeId: {\n" % q(c)
        if any(f.type.kind == "request" for f in c.fields):
            text += "        auto read = QSharedPointer<%s>::create();\n" % q(c)
            text += "        stream.readOneUnit();\n"
            text += "".join("        %s\n" % read_param(f, "read->") for f in c.fields)
            text += "        object = read;\n"
        else:
            text += "        object = core::readObject<%s>(stream);\n" % q(c)
        text += "        return;\n    }\n"
    text += '    default:\n        throw core::TLBadTypeIdException("%s::create", id);\n    }\n}\n\n' % t.name
    return text


def dispatch(schema, family):
    root = FAMILIES[family][4]
    name = "readRequest" if family == "" else "read%sRequest" % family.capitalize()
    text = "QSharedPointer<%s> %s(core::TLstream& stream)\n{\n" % (root, name)
    text += "    const quint32 id = core::peekTypeId(stream);\n    switch (id) {\n"
    for r in schema.requests:
        if r.family == family:
            text += "    case %s::TypeId: {\n" % q(r)
            text += "        auto request = QSharedPointer<%s>::create();\n" % q(r)
            text += "        read(stream, *request);\n        return request;\n    }\n"
    text += '    default:\n        throw core::TLBadTypeIdException("%s::read", id);\n    }\n}\n\n' % root
    return text


def families(schema):
    return sorted({r.family for r in schema.requests})


def emit(schema, out):
    send_types = [t for t in schema.types.values() if t.send_only]
    head = banner("request readers") + "#pragma once\n\n"
    head += '#include "%s"\n' % public_header(())
    head += "\n" + ns_open(("server",)) + "\n"
    head += "// Reads a request the client wrote: checks its id, then reads its parameters.\n"
    for f in families(schema):
        root = FAMILIES[f][4]
        name = "readRequest" if f == "" else "read%sRequest" % f.capitalize()
        head += "QSharedPointer<%s> %s(core::TLstream& stream);\n" % (root, name)
    head += "\n// The same for one request class; the id must be its own.\n"
    for r in schema.requests:
        head += "void read(core::TLstream& stream, %s& request);\n" % q(r)
    head += "\n// Readers of the types only the client sends.\n"
    for t in send_types:
        head += "void read(core::TLstream& stream, QSharedPointer<%s>& object);\n" % q(t)
    head += "\n" + ns_close(("server",))
    out.add(HEADER, head)
    includes = ('#include "%s"\n\n#include "tl/core/tlbadtypeidexception.h"\n'
                '#include "tl/core/tlreader.h"\n#include "tl/core/tlstream.h"\n\n') % HEADER
    for area in schema.areas:
        reqs = [r for r in schema.requests if r.area == area]
        types = [t for t in send_types if t.area == area]
        if not reqs and not types:
            continue
        text = banner("request readers of %s.tl" % area) + includes + ns_open(("server",)) + "\n"
        text += "".join(request_reader(r) for r in reqs) + "".join(type_reader(t) for t in types)
        out.add("tl/generated/server/src/%s_server.cpp" % area, text + ns_close(("server",)))
    text = banner("request dispatch") + includes + ns_open(("server",)) + "\n"
    text += "".join(dispatch(schema, f) for f in families(schema))
    out.add("tl/generated/server/src/dispatch.cpp", text + ns_close(("server",)))

