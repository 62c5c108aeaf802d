"""Class declarations: the forward declarations of every class, one declaration header per
namespace and the public header of each namespace."""

from cppwriter import banner, cpp_type, ns_close, ns_file, ns_open, ref, type_ref
import dumps
from tlschema import FAMILIES, SchemaError, upper_first


def getter_name(field_name):
    """Interface getters: 'get' and the field's name with its first letter in upper case."""
    return "get" + upper_first(field_name)


def decl_header(ns):
    return "tl/generated/decl/%s.h" % ns_file(ns)


def public_header(ns):
    return "tl/generated/%s.h" % ns_file(ns)


def interface_classes(schema):
    """Interfaces that are classes of their own (CVL types with constructors are types)."""
    return [i for i in schema.interfaces.values() if i.dotted not in schema.types]


def slot_return(t, slot, ns):
    return "core::CVLModel*" if isinstance(slot, str) else ref(ns, slot.ns, slot.name) + "*"


def slot_accessor(slot):
    return "as" + upper_first(slot) if isinstance(slot, str) else slot.accessor


def type_bases(schema, t):
    ns = t.ns
    if t.error_root:
        return ["public virtual " + ref(ns, (), "CVLError")]
    if t.parent is not None:
        out = ["public virtual " + type_ref(ns, t.parent)]
    elif t.interface is not None:
        out = ["public virtual core::CVLModel"]
    elif t.model_only:
        out = ["public core::CVLModel"]
    else:
        out = ["public virtual " + ref(ns, (), FAMILIES[t.family][3])]
    out += ["public virtual " + ref(ns, b.ns, b.name) for b in t.bases]
    return out


def interface_closure(iface):
    out = []
    while iface is not None:
        out.append(iface)
        iface = iface.parent_ref
    return out


def constructor_bases(schema, c):
    inherited = []
    t = c.type
    while t is not None:
        for b in t.bases:
            inherited += interface_closure(b)
        t = t.parent
    out = ["public " + type_ref(c.ns, c.type)]
    for b in c.bases:
        if b not in inherited:
            out.append("public virtual " + ref(c.ns, b.ns, b.name))
    return out


def request_bases(r):
    out = []
    for m in r.marker_classes():
        out.append("public " + (ref(r.ns, ("storage",), m.split("::")[1]) if "::" in m else ref(r.ns, (), m)))
    return out


def emit_forward(schema, out):
    by_ns = {}
    for t in schema.types.values():
        by_ns.setdefault(t.ns, []).append(t.name)
    for c in schema.constructors:
        by_ns.setdefault(c.ns, []).append(c.name)
    for r in schema.requests:
        by_ns.setdefault(r.ns, []).append(r.name)
    for i in interface_classes(schema):
        by_ns.setdefault(i.ns, []).append(i.name)
    text = banner("forward declarations") + "#pragma once\n\n"
    for ns in sorted(by_ns):
        text += ns_open(ns)
        for name in sorted(by_ns[ns]):
            text += "class %s;\n" % name
        text += ns_close(ns) + "\n"
    out.add("tl/generated/forward.h", text)


def members(ns, fields):
    return "".join("    %s %s;\n" % (cpp_type(ns, f.type), f.member) for f in fields)


def emit_interface(schema, i):
    ns = i.ns
    if i.parent == "CVLModel":
        head = "class %s : public virtual core::CVLModel\n{\npublic:\n" % i.name
    elif i.parent == "TLModel":
        head = "class %s : public virtual %s\n{\npublic:\n" % (i.name, ref(ns, (), "TLModel"))
    elif i.parent_ref is not None:
        head = "class %s : public virtual %s\n{\npublic:\n" % (i.name, ref(ns, i.parent_ref.ns, i.parent_ref.name))
    else:
        head = "class %s\n{\npublic:\n    virtual ~%s() = default;\n" % (i.name, i.name)
    body = ""
    if i.query:
        body += "    bool %s() const override { return true; }\n" % i.query
    for g in i.getters:
        body += "    virtual %s %s() const = 0;\n" % (cpp_type(ns, i.getter_types[g]), getter_name(g))
    return head + body + "};\n\n"


def emit_type(schema, t):
    ns = t.ns
    text = "class %s : %s\n{\npublic:\n    ~%s() override;\n" % (t.name, ", ".join(type_bases(schema, t)), t.name)
    if t.error_root or (t.constructors and not t.is_error()):
        text += "    static QSharedPointer<%s> create(core::TLstream& stream);\n" % t.name
    for slot in t.slots:
        text += "    virtual %s %s() { return nullptr; }\n" % (slot_return(t, slot, ns), slot_accessor(slot))
    text += members(ns, t.held)
    return text + "};\n\n"


def emit_constructor(schema, c):
    ns = c.ns
    text = "class %s final : %s\n{\npublic:\n" % (c.name, ", ".join(constructor_bases(schema, c)))
    text += "    static constexpr quint32 TypeId = 0x%08xu;\n\n" % c.id
    if c.takes_values():
        text += "    %s() = default;\n" % c.name
        args = ", ".join("const %s& %s" % (cpp_type(ns, f.type), f.member) for f in c.fields)
        text += "    %s%s(%s);\n" % ("explicit " if len(c.fields) == 1 else "", c.name, args)
    text += "    ~%s() override;\n" % c.name
    text += "    quint32 typeId() const override { return TypeId; }\n"
    text += "    %s* %s() override { return this; }\n" % (c.name, c.accessor)
    for iface in schema.all_interfaces(c):
        for g in iface.getters:
            f = next(f for f in c.fields if f.name == g)
            text += "    %s %s() const override { return %s; }\n" % (
                cpp_type(ns, iface.getter_types[g]), getter_name(g), f.member)
    if c.fields:
        text += "    void writeFields(core::TLstream& stream) const override;\n"
        text += "    void readFields(core::TLstream& stream) override;\n"
        text += "    qint32 fieldsSize() const override;\n"
    text += dumps.constructor_declarations(c)
    own = c.own_fields()
    if own:
        text += "\n" + members(ns, own)
    return text + "};\n\n"


def emit_request(schema, r):
    ns = r.ns
    text = "class %s final : %s\n{\npublic:\n" % (r.name, ", ".join(request_bases(r)))
    text += "    static constexpr quint32 TypeId = 0x%08xu;\n\n" % r.id
    text += "    %s() = default;\n" % r.name
    if r.params:
        args = ", ".join("const %s& %s" % (cpp_type(ns, p.type), p.member) for p in r.params)
        text += "    %s%s(%s);\n" % ("explicit " if len(r.params) == 1 else "", r.name, args)
    text += "    ~%s() override;\n" % r.name
    text += "    quint32 typeId() const override { return TypeId; }\n"
    text += "    qint32 byteSize() const override;\n"
    text += "    void toStream(core::TLstream& stream) const override;\n"
    text += "    QString toHexString() const override;\n"
    kind = r.peer_kind()
    if kind:
        p = r.params[r.peer or 0]
        text += "    %s %s() const override { return %s; }\n" % (cpp_type(ns, p.type), kind, p.member)
    if r.params:
        text += "\n" + members(ns, r.params)
    return text + "};\n\n"


def topo(items, deps):
    done, order = set(), []

    def visit(item, path):
        if id(item) in done:
            return
        if id(item) in path:
            raise SchemaError("cyclic bases at %s" % item.dotted)
        path.add(id(item))
        for d in deps(item):
            visit(d, path)
        done.add(id(item))
        order.append(item)

    for item in items:
        visit(item, set())
    return order


def base_namespaces(schema, ns):
    """Namespaces whose classes the classes of ns derive from."""
    out = set()
    for i in interface_classes(schema):
        if i.ns == ns and i.parent_ref is not None:
            out.add(i.parent_ref.ns)
    for t in schema.types.values():
        if t.ns == ns:
            if t.parent is not None:
                out.add(t.parent.ns)
            if t.error_root:
                out.add(())
            out.update(b.ns for b in t.bases)
    for c in schema.constructors:
        if c.ns == ns:
            out.add(c.type.ns)
            out.update(b.ns for b in c.bases)
    out.discard(tuple(ns))
    return out


def referenced_namespaces(schema, ns):
    """Namespaces whose classes must be complete where the classes of ns are built, written,
    read or sized: the types of their fields and parameters and their bases."""
    out = set(base_namespaces(schema, ns))
    fields = [f for c in schema.constructors if c.ns == ns for f in c.fields]
    fields += [p for r in schema.requests if r.ns == ns for p in r.params]
    for f in fields:
        if f.type.type is not None:
            out.add(f.type.type.ns)
        if f.type.kind == "request":
            out.add(())
    for t in schema.types.values():
        if t.ns == ns:
            out.update(c.ns for c in t.constructors)
            if t.error_root:
                out.update(c.ns for c in schema.error_constructors())
    out.discard(tuple(ns))
    return out


def emit_namespace(schema, ns, out):
    ifaces = [i for i in interface_classes(schema) if i.ns == ns]
    ifaces = topo(ifaces, lambda i: [i.parent_ref] if i.parent_ref is not None and i.parent_ref.ns == ns else [])
    types = [t for t in schema.types.values() if t.ns == ns]
    types = topo(types, lambda t: [t.parent] if t.parent is not None and t.parent.ns == ns else [])
    ctors = [c for c in schema.constructors if c.ns == ns]
    reqs = [r for r in schema.requests if r.ns == ns]
    text = banner("classes of namespace %s" % "::".join(("tl",) + ns)) + "#pragma once\n\n"
    text += '#include "tl/core/cvlmodel.h"\n#include "tl/core/tlobject.h"\n'
    text += '#include "tl/core/tlrequestmarkers.h"\n#include "tl/core/tlvalues.h"\n'
    text += '#include "tl/generated/forward.h"\n'
    for dep in sorted(base_namespaces(schema, ns)):
        text += '#include "%s"\n' % decl_header(dep)
    text += "\n#include <QSharedPointer>\n\n" + ns_open(ns) + "\n"
    for i in ifaces:
        text += emit_interface(schema, i)
    for t in types:
        text += emit_type(schema, t)
    for c in ctors:
        text += emit_constructor(schema, c)
    for r in reqs:
        text += emit_request(schema, r)
    text += ns_close(ns)
    out.add(decl_header(ns), text)


def check_base_cycles(schema):
    namespaces = schema.namespaces_used()
    deps = {ns: base_namespaces(schema, ns) for ns in namespaces}
    state = {}

    def visit(ns):
        if state.get(ns) == 1:
            raise SchemaError("namespaces derive from each other: %s" % "::".join(ns))
        if state.get(ns) == 2:
            return
        state[ns] = 1
        for d in deps[ns]:
            visit(d)
        state[ns] = 2

    for ns in namespaces:
        visit(ns)


def emit(schema, out):
    check_base_cycles(schema)
    emit_forward(schema, out)
    namespaces = schema.namespaces_used()
    for ns in namespaces:
        emit_namespace(schema, ns, out)
    # The public header of a namespace also makes the classes its own classes refer to
    # complete, so that the containers' and readers' templates can be instantiated
    # wherever it is included. The header of the root namespace brings every class.
    for ns in namespaces:
        text = banner("namespace %s" % "::".join(("tl",) + ns)) + "#pragma once\n\n"
        text += '#include "%s"\n' % decl_header(ns)
        others = namespaces if ns == () else referenced_namespaces(schema, ns)
        for other in sorted(set(others) - {ns}):
            text += '#include "%s"\n' % decl_header(other)
        out.add(public_header(ns), text)
