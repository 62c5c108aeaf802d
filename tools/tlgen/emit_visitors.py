"""The update visitors of the updates processing: for each abstract type marked
visitor=<Class>, an interface in namespace cvd with one pure overload of process per
constructor, in reverse alphabetical order of the constructor names, and the concrete
process that picks the overload by the update's constructor id."""

from cppwriter import banner, ns_header


def lower_first(name):
    return name[:1].lower() + name[1:]


def visited_types(schema):
    return [t for t in schema.types.values() if t.props.get("visitor")]


def header(t, cls):
    ctors = sorted(t.constructors, key=lambda c: c.name, reverse=True)
    text = banner("visitor of %s" % t.dotted) + "\n#pragma once\n\n"
    text += "namespace tl::%s {\n" % "::".join(t.ns)
    text += "class %s;\n" % t.name
    text += "".join("class %s;\n" % c.name for c in sorted(t.constructors, key=lambda c: c.name))
    text += "} // namespace tl::%s\n\nnamespace cvd {\n\n" % "::".join(t.ns)
    text += "// Calls the overload of an update's constructor; an unknown id is logged and dropped.\n"
    text += "class %s\n{\npublic:\n    virtual ~%s() = default;\n\n" % (cls, cls)
    text += "    void process(tl::%s& update);\n\n" % t.cpp
    text += "".join("    virtual void process(tl::%s& update) = 0;\n" % c.cpp for c in ctors)
    text += "};\n\n} // namespace cvd\n"
    return text


def source(t, cls, path):
    text = banner("visitor of %s" % t.dotted) + "\n"
    text += '#include "%s"\n\n' % path
    text += '#include "base/updates/logcategories.h"\n#include "core/applog.h"\n'
    text += '#include "%s"\n\n' % ns_header(t.ns)
    text += "namespace cvd {\n\nvoid %s::process(tl::%s& update)\n{\n" % (cls, t.cpp)
    text += "    switch (update.typeId()) {\n"
    for c in sorted(t.constructors, key=lambda c: c.name, reverse=True):
        text += "    case tl::%s::TypeId:\n" % c.cpp
        text += "        process(*update.%s());\n        return;\n" % c.accessor
    text += "    default:\n"
    text += "        log(base::logcat::UpdatesApi, LogLevel::Error, 0,\n"
    text += ('            QStringLiteral("%s::process() unknown tid(0x%%1)").arg(update.typeId(), 0, 16));\n'
             % cls)
    text += "        return;\n    }\n}\n\n} // namespace cvd\n"
    return text


def emit(schema, out):
    for t in visited_types(schema):
        cls = t.props["visitor"]
        path = "base/generated/%s.h" % cls.lower()
        out.add(path, header(t, cls))
        out.add("base/generated/src/%s.cpp" % cls.lower(), source(t, cls, path))
