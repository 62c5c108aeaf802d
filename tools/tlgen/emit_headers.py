"""Class declarations: per namespace a header of its interfaces and abstract types and one of
its constructors and requests, which makes complete the classes of that namespace and those
they derive from, and only names (forward declares) the other classes its fields and
accessors refer to. A source includes the headers of what it uses, so a change to one area
rebuilds only the sources that reach it."""

from cppwriter import banner, bases_header, cpp_type, forward_declarations, ns_close, ns_header, ns_open, ref, type_ref
import dumps
from tlschema import FAMILIES, MARKERS, SchemaError, upper_first


def getter_name(field_name):
    """Interface getters: 'get' and the field's name with its first letter in upper case."""
    return "get" + upper_first(field_name)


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
    if t.has_reader():
        text += "    static tl::Ptr<%s> create(core::TLstream& stream);\n" % t.name
    for slot in t.slots:
        text += "    virtual %s %s() { return nullptr; }\n" % (slot_return(t, slot, ns), slot_accessor(slot))
    text += members(ns, t.held)
    return text + "};\n\n"


def emit_constructor(schema, c):
    ns = c.ns
    text = "class %s final : %s\n{\npublic:\n" % (c.name, ", ".join(constructor_bases(schema, c)))
    text += "    static constexpr quint32 TypeId = 0x%08xu;\n\n" % c.id
    if c.fields:
        # Out of line: building an object then needs no complete field types.
        text += "    %s();\n" % c.name
    if c.takes_values():
        args = ", ".join("const %s& %s" % (cpp_type(ns, f.type), f.member) for f in c.fields)
        text += "    %s%s(%s);\n" % ("explicit " if len(c.fields) == 1 else "", c.name, args)
    text += "    ~%s() override;\n" % c.name
    text += "    quint32 typeId() const override { return TypeId; }\n"
    text += "    void toStream(core::TLstream& stream) const override;\n"
    text += "    %s* %s() override { return this; }\n" % (c.name, c.accessor)
    for iface in schema.all_interfaces(c):
        for g in iface.getters:
            f = next(f for f in c.fields if f.name == g)
            text += "    %s %s() const override { return %s; }\n" % (
                cpp_type(ns, iface.getter_types[g]), getter_name(g), f.member)
    if c.fields:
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
    if r.params:
        text += "    %s();\n" % r.name
        args = ", ".join("const %s& %s" % (cpp_type(ns, p.type), p.member) for p in r.params)
        text += "    %s%s(%s);\n" % ("explicit " if len(r.params) == 1 else "", r.name, args)
    else:
        text += "    %s() = default;\n" % r.name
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


def marker_namespaces(r):
    return {tuple(MARKERS[m].split("::")[:-1]) for m in r.markers}


def base_namespaces(schema, ns, derived=("interfaces", "types", "constructors", "requests")):
    """Namespaces whose classes the given kinds of classes of ns derive from."""
    out = set()
    if "interfaces" in derived:
        for i in interface_classes(schema):
            if i.ns == ns and i.parent_ref is not None:
                out.add(i.parent_ref.ns)
    if "types" in derived:
        for t in schema.types.values():
            if t.ns == ns:
                if t.parent is not None:
                    out.add(t.parent.ns)
                if t.error_root:
                    out.add(())
                out.update(b.ns for b in t.bases)
    if "constructors" in derived:
        for c in schema.constructors:
            if c.ns == ns:
                out.add(c.type.ns)
                out.update(b.ns for b in c.bases)
    if "requests" in derived:
        for r in schema.requests:
            if r.ns == ns:
                out.update(marker_namespaces(r))
    out.discard(tuple(ns))
    return out


def named_classes(ifaces, types, ctors, reqs):
    """Every class the declarations of one namespace name: their own classes, the types of
    fields, getters and parameters, and the constructors of the accessors."""
    out = ifaces + types + ctors + reqs
    fields = [f for c in ctors for f in c.fields] + [p for r in reqs for p in r.params]
    fields += [f for t in types for f in t.held]
    out += [f.type.type for f in fields if f.type.type is not None]
    out += [ft.type for i in ifaces for ft in i.getter_types.values() if ft.type is not None]
    out += [s for t in types for s in t.slots if not isinstance(s, str)]
    return out


CORE_INCLUDES = (
    '#include "tl/core/cvlmodel.h"\n#include "tl/core/tlobject.h"\n'
    '#include "tl/core/tlrequestmarkers.h"\n#include "tl/core/tlvalues.h"\n'
)


def header_text(what, includes, declared, ns, body):
    text = banner(what) + "#pragma once\n\n" + CORE_INCLUDES + includes
    text += "\n#include <QSharedPointer>\n\n" + forward_declarations(declared) + "\n"
    return text + ns_open(ns) + "\n" + body + ns_close(ns)


def emit_namespace(schema, ns, out):
    """Two headers per namespace: the classes others derive from (interfaces and abstract
    types), and the namespace header with the constructors and requests. Headers include
    only the base headers of other namespaces, so a field of a constructor changes the
    sources that include its namespace header, not every source of a derived class."""
    ifaces = [i for i in interface_classes(schema) if i.ns == ns]
    ifaces = topo(ifaces, lambda i: [i.parent_ref] if i.parent_ref is not None and i.parent_ref.ns == ns else [])
    types = [t for t in schema.types.values() if t.ns == ns]
    types = topo(types, lambda t: [t.parent] if t.parent is not None and t.parent.ns == ns else [])
    ctors = [c for c in schema.constructors if c.ns == ns]
    reqs = [r for r in schema.requests if r.ns == ns]
    name = "::".join(("tl",) + ns)
    deps = base_namespaces(schema, ns, ("interfaces", "types"))
    includes = "".join('#include "%s"\n' % bases_header(dep) for dep in sorted(deps))
    body = "".join(emit_interface(schema, i) for i in ifaces) + "".join(emit_type(schema, t) for t in types)
    out.add(bases_header(ns), header_text("interfaces and abstract types of namespace %s" % name, includes,
                                          named_classes(ifaces, types, [], []), ns, body))
    deps = base_namespaces(schema, ns, ("constructors", "requests"))
    includes = '#include "%s"\n' % bases_header(ns)
    includes += "".join('#include "%s"\n' % bases_header(dep) for dep in sorted(deps))
    body = "".join(emit_constructor(schema, c) for c in ctors) + "".join(emit_request(schema, r) for r in reqs)
    out.add(ns_header(ns), header_text("classes of namespace %s" % name, includes,
                                       named_classes([], [], ctors, reqs), ns, body))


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
    for ns in schema.namespaces_used():
        emit_namespace(schema, ns, out)
