"""Reads the schema files (tl/schema/*.tl) into a model of namespaces, types,
constructors, requests and interfaces. The format is documented in the header of
tl/schema/00-core.tl."""

import os
import re

SCALARS = {
    "int": "TLint",
    "long": "TLlong",
    "double": "TLdouble",
    "int128": "TLint128",
    "int256": "TLint256",
    "Bool": "TLBool",
    "string": "TLstring",
}

MARKERS = {
    "authorized": "TLAuthorizedRequest",
    "organization": "TLOrganizationRequest",
    "conversation": "TLConversationRequest",
    "conferenceCall": "TLConferenceCallRequest",
    "logout": "TLLogoutRequest",
    "somehowAuthorized": "TLSomehowAuthorizedRequest",
    "anyAuthOrganization": "TLAnyAuthOrganizationRequest",
    "unauthorized": "TLUnauthorizedRequest",
    "authorization": "TLAuthorizationRequest",
    "tempAuthorization": "TLTempAuthorizationRequest",
    "tempAuthorized": "TLTempAuthorizedRequest",
    "tempAuthOrganization": "TLTempAuthOrganizationRequest",
    "storage": "storage::TLStorageRequest",
}

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "constexpr", "continue", "default", "delete", "do", "double", "else",
    "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if",
    "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr",
    "operator", "or", "private", "protected", "public", "register", "return", "short",
    "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true",
    "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual", "void",
    "volatile", "while", "xor", "stream",
}


class SchemaError(Exception):
    pass


def upper_first(name):
    return name[:1].upper() + name[1:]


def split_name(dotted):
    """'calls.conference.ConferenceCall' -> (('calls', 'conference'), 'ConferenceCall')"""
    parts = dotted.split(".")
    return tuple(parts[:-1]), parts[-1]


def qualified(ns, cls):
    """C++ name relative to namespace tl."""
    return "::".join(list(ns) + [cls])


def member_name(field_name):
    """Data members keep the field's name; C++ keywords get a trailing underscore."""
    return field_name + "_" if field_name in CPP_KEYWORDS else field_name


class FieldType:
    """kind: scalar, object, request, vector, ptrvector, map, ptrmap"""

    def __init__(self, text, where):
        self.text = text
        self.kind = None
        self.scalar = None  # TLint ... for scalar, element of vector, key/value of maps
        self.key = None
        self.type_name = None  # dotted abstract type for object-like kinds
        m = re.fullmatch(r"Vector<(.+)>", text)
        mm = re.fullmatch(r"map<([^,]+),(.+)>", text)
        if text in SCALARS:
            self.kind = "scalar"
            self.scalar = SCALARS[text]
        elif text == "Request":
            self.kind = "request"
        elif m:
            inner = m.group(1)
            if inner in SCALARS:
                if inner not in ("int", "long", "string"):
                    raise SchemaError("%s: vector of %s not supported" % (where, inner))
                self.kind = "vector"
                self.scalar = SCALARS[inner]
            else:
                self.kind = "ptrvector"
                self.type_name = inner
        elif mm:
            key, value = mm.group(1), mm.group(2)
            if key not in ("int", "long", "string"):
                raise SchemaError("%s: map key %s not supported" % (where, key))
            self.key = SCALARS[key]
            if value in SCALARS:
                self.kind = "map"
                self.scalar = SCALARS[value]
            else:
                self.kind = "ptrmap"
                self.type_name = value
        elif re.fullmatch(r"[A-Za-z][A-Za-z0-9.]*", text) and text.split(".")[-1][:1].isupper():
            self.kind = "object"
            self.type_name = text
        else:
            raise SchemaError("%s: unknown field type %s" % (where, text))
        self.type = None  # resolved AbstractType

    def is_pointer(self):
        return self.kind in ("object", "request")


class Field:
    def __init__(self, name, ftype):
        self.name = name
        self.member = member_name(name)
        self.type = ftype


class Interface:
    def __init__(self, dotted, props, area):
        self.ns, self.name = split_name(dotted)
        self.dotted = dotted
        self.parent = props.get("parent")
        self.getters = props.get("getters", "").split(",") if props.get("getters") else []
        self.query = props.get("query")
        self.area = area
        self.getter_types = {}  # getter name -> FieldType, filled by resolve
        self.parent_ref = None

    @property
    def cpp(self):
        return qualified(self.ns, self.name)


FAMILIES = {
    # family: (type prefix, constructor prefix, request prefix, model root, request root)
    "": ("TL", "TL_", "TLP", "TLModel", "TLRequest"),
    "transport": ("MT", "MT_", "MTP", "MTModel", "MTRequest"),
}


class AbstractType:
    def __init__(self, dotted, area, family=""):
        self.family = family
        self.ns, self.short = split_name(dotted)
        self.dotted = dotted
        self.area = area
        self.props = {}
        self.constructors = []
        self.bases = []
        self.parent = None
        self.model_only = False
        self.error_root = False
        self.send_only = False
        self.held = []  # Field objects held by the type
        self.slots = []  # constructor objects or slot names (str) without class
        self.interface = None  # set for CVL types declared by //@interface

    @property
    def name(self):
        if self.short.startswith("CVL"):
            return self.short
        return FAMILIES[self.family][0] + self.short

    @property
    def cpp(self):
        return qualified(self.ns, self.name)

    def is_error(self):
        return self.error_root or (self.parent is not None and self.parent.is_error())

    def has_reader(self):
        """Whether the client reads it through a reader create: not an error kind (TLError
        reads those), not sent only, not picked by the code that receives it."""
        if self.error_root:
            return True
        return (bool(self.constructors) and not self.is_error() and not self.send_only
                and not self.props.get("noreader"))

    def error_kind(self):
        return self.parent is not None and self.parent.error_root


class Constructor:
    def __init__(self, dotted, cid, fields, tname, area, line):
        self.ns, self.short = split_name(dotted)
        self.dotted = dotted
        self.id = cid
        self.fields = fields
        self.type_name = tname
        self.area = area
        self.line = line
        self.bases = []
        self.secret = []
        self.type = None

    @property
    def name(self):
        if self.type is not None and self.type.short.startswith("CVL"):
            return "CVL_" + self.short
        return FAMILIES[self.type.family][1] + self.short

    @property
    def cpp(self):
        return qualified(self.ns, self.name)

    def cpp_in(self, ns):
        """The class name as written inside namespace ns."""
        if tuple(ns) == tuple(self.ns):
            return self.name
        return "tl::" + self.cpp

    @property
    def accessor(self):
        return "as" + upper_first(self.short)

    def own_fields(self):
        held = {f.name for f in self.type.held}
        return [f for f in self.fields if f.name not in held]

    def takes_values(self):
        """Built by the code that sends it: a constructor takes the field values in wire order."""
        return bool(self.fields) and (self.type.send_only or bool(self.type.props.get("values")))


class Request:
    def __init__(self, dotted, cid, params, result, area, line, family=""):
        self.family = family
        self.ns, self.short = split_name(dotted)
        self.dotted = dotted
        self.id = cid
        self.params = params
        self.result = result
        self.area = area
        self.line = line
        self.markers = []
        self.peer = None
        self.mask = []

    @property
    def name(self):
        return FAMILIES[self.family][2] + upper_first(self.short)

    @property
    def cpp(self):
        return qualified(self.ns, self.name)

    def marker_classes(self):
        if not self.markers:
            return [FAMILIES[self.family][4]]
        return [MARKERS[m] for m in self.markers]

    def peer_kind(self):
        if "conversation" in self.markers:
            return "conversationPeer"
        if "conferenceCall" in self.markers:
            return "conferencePeer"
        return None


DECL = re.compile(r"^([A-Za-z][A-Za-z0-9.]*)#([0-9a-f]{8})((?:\s+[A-Za-z][A-Za-z0-9]*:\S+)*)\s*=\s*(\S+);$")


def parse_props(words, where):
    props = {}
    for word in words:
        if "=" in word:
            key, value = word.split("=", 1)
            props[key] = value
        else:
            props[word] = True
    return props


class Schema:
    def __init__(self):
        self.namespaces = {}  # ns tuple -> list of objects in order
        self.types = {}  # dotted -> AbstractType
        self.constructors = []
        self.requests = []
        self.interfaces = {}  # dotted class name (ns.Class) -> Interface
        self.areas = []
        self.files = []

    def type_of(self, dotted, area, family):
        key = family + ":" + dotted if family else dotted
        t = self.types.get(key)
        if t is None:
            t = AbstractType(dotted, area, family)
            self.types[key] = t
        return t

    def find_type(self, dotted, family):
        if family and (family + ":" + dotted) in self.types:
            return self.types[family + ":" + dotted]
        return self.types.get(dotted)

    def parse_file(self, path):
        area = re.sub(r"^\d+-", "", os.path.splitext(os.path.basename(path))[0])
        self.areas.append(area)
        self.files.append(path)
        functions = False
        family = ""
        pending = []
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for number, raw in enumerate(lines, 1):
            line = raw.strip()
            where = "%s:%d" % (os.path.basename(path), number)
            if not line:
                pending = []
                continue
            if line == "---functions---":
                functions = True
                pending = []
                continue
            if line == "---types---":
                functions = False
                pending = []
                continue
            if line.startswith("//@"):
                words = line[3:].split()
                key = words[0]
                if key == "family":
                    if words[1] not in FAMILIES:
                        raise SchemaError("%s: unknown family %s" % (where, words[1]))
                    family = words[1]
                elif key == "type":
                    t = self.type_of(words[1], area, family)
                    t.props.update(parse_props(words[2:], where))
                elif key == "interface":
                    iface = Interface(words[1], parse_props(words[2:], where), area)
                    self.interfaces[iface.dotted] = iface
                elif key in ("bases", "secret", "markers", "peer", "mask"):
                    pending.append((key, words[1] if len(words) > 1 else "", where))
                else:
                    raise SchemaError("%s: unknown annotation %s" % (where, key))
                continue
            if line.startswith("//"):
                continue
            m = DECL.match(line)
            if not m:
                raise SchemaError("%s: cannot parse: %s" % (where, line))
            name, cid, rest, result = m.group(1), int(m.group(2), 16), m.group(3), m.group(4)
            fields = []
            seen = set()
            for part in rest.split():
                fname, ftext = part.split(":", 1)
                if fname in seen:
                    raise SchemaError("%s: field %s twice" % (where, fname))
                seen.add(fname)
                fields.append(Field(fname, FieldType(ftext, where)))
            if functions:
                req = Request(name, cid, fields, result, area, where, family)
                for key, value, w in pending:
                    if key == "markers":
                        req.markers = value.split(",") if value else []
                        for marker in req.markers:
                            if marker not in MARKERS:
                                raise SchemaError("%s: unknown marker %s" % (w, marker))
                    elif key == "peer":
                        req.peer = int(value)
                    elif key == "mask":
                        req.mask = value.split(",")
                    else:
                        raise SchemaError("%s: %s does not apply to a request" % (w, key))
                self.requests.append(req)
            else:
                ctor = Constructor(name, cid, fields, result, area, where)
                for key, value, w in pending:
                    if key == "bases":
                        ctor.bases = value.split(",")
                    elif key == "secret":
                        ctor.secret = value.split(",")
                    else:
                        raise SchemaError("%s: %s does not apply to a constructor" % (w, key))
                t = self.type_of(result, area, family)
                ctor.type = t
                t.constructors.append(ctor)
                self.constructors.append(ctor)
            pending = []

    def resolve(self):
        ids = {}
        for obj in self.constructors + self.requests:
            if obj.id in ids:
                raise SchemaError("%s: id %08x also used by %s" % (obj.line, obj.id, ids[obj.id].dotted))
            ids[obj.id] = obj
        for iface in self.interfaces.values():
            if iface.parent and iface.parent not in ("CVLModel", "TLModel"):
                iface.parent_ref = self.interface(iface.parent, iface.dotted)
        for t in self.types.values():
            if not t.constructors and t.short != "Error" and not t.props.get("parent"):
                raise SchemaError("type %s has no constructor" % t.dotted)
            t.model_only = bool(t.props.get("model"))
            t.error_root = bool(t.props.get("error"))
            t.send_only = bool(t.props.get("send"))
            if t.props.get("parent"):
                t.parent = self.find_type(t.props["parent"], t.family)
                if t.parent is None:
                    raise SchemaError("type %s: unknown parent %s" % (t.dotted, t.props["parent"]))
            if t.props.get("bases"):
                t.bases = [self.interface(b, t.dotted) for b in t.props["bases"].split(",")]
            if t.short.startswith("CVL"):
                t.interface = self.interfaces.get(t.dotted)
            self.order_slots(t)
            self.hold_fields(t)
        for c in self.constructors:
            c.bases = [self.interface(b, c.dotted) for b in c.bases]
        for obj in self.constructors + self.requests:
            family = obj.type.family if isinstance(obj, Constructor) else obj.family
            for f in obj.fields if isinstance(obj, Constructor) else obj.params:
                if f.type.type_name:
                    f.type.type = self.find_type(f.type.type_name, family)
                    if f.type.type is None:
                        raise SchemaError("%s: unknown type %s" % (obj.line, f.type.type_name))
        for r in self.requests:
            kind = r.peer_kind()
            if kind:
                index = r.peer or 0
                if index >= len(r.params) or r.params[index].type.kind != "object":
                    raise SchemaError("%s: peer parameter %d is not an object" % (r.line, index))
            elif r.peer is not None:
                raise SchemaError("%s: //@peer without a peer marker" % r.line)
        self.type_getters()
        for c in self.constructors:
            for iface in self.all_interfaces(c):
                for g in iface.getters:
                    if not any(f.name == g for f in c.fields):
                        raise SchemaError("%s: no field %s for getter of %s" % (c.line, g, iface.name))

    def interface(self, dotted, user):
        iface = self.interfaces.get(dotted)
        if iface is None:
            raise SchemaError("%s: unknown interface %s" % (user, dotted))
        return iface

    def order_slots(self, t):
        order = t.props.get("order")
        if not order:
            t.slots = list(t.constructors)
            return
        by_name = {c.short: c for c in t.constructors}
        slots = []
        for word in order.split(","):
            if word.startswith("?"):
                slots.append(word[1:])
            elif word in by_name:
                slots.append(by_name.pop(word))
            else:
                raise SchemaError("type %s: order names unknown constructor %s" % (t.dotted, word))
        if by_name:
            raise SchemaError("type %s: order misses %s" % (t.dotted, ", ".join(by_name)))
        t.slots = slots

    def hold_fields(self, t):
        if not t.constructors:
            return
        override = t.props.get("fields")
        first = t.constructors[0]
        if override:
            names = override.split(",")
        else:
            names = [f.name for f in first.fields]
        held = []
        for name in names:
            found = [next((f for f in c.fields if f.name == name), None) for c in t.constructors]
            same = all(f is not None and f.type.text == found[0].type.text for f in found)
            if same:
                held.append(found[0])
            elif override:
                raise SchemaError("type %s: field %s is not common to its constructors" % (t.dotted, name))
        t.held = held

    def all_interfaces(self, c):
        """Interfaces a constructor carries, through its type and directly, with their parents."""
        out = []

        def add(iface):
            if iface not in out:
                out.append(iface)
                if iface.parent_ref:
                    add(iface.parent_ref)

        t = c.type
        while t is not None:
            for b in t.bases:
                add(b)
            t = t.parent
        for b in c.bases:
            add(b)
        return out

    def type_getters(self):
        for c in self.constructors:
            for iface in self.all_interfaces(c):
                for g in iface.getters:
                    f = next((f for f in c.fields if f.name == g), None)
                    if f is None:
                        continue
                    known = iface.getter_types.get(g)
                    if known is not None and known.text != f.type.text:
                        raise SchemaError("%s: getter %s of %s has two types" % (c.line, g, iface.name))
                    iface.getter_types[g] = f.type
        for iface in self.interfaces.values():
            for g in iface.getters:
                if g not in iface.getter_types:
                    raise SchemaError("interface %s: no carrier has field %s" % (iface.name, g))

    # Queries used by the emitters.

    def namespaces_used(self):
        out = set()
        for t in self.types.values():
            out.add(t.ns)
        for r in self.requests:
            out.add(r.ns)
        for i in self.interfaces.values():
            out.add(i.ns)
        return sorted(out)

    def error_constructors(self):
        return [c for c in self.constructors if c.type.is_error()]

    def family_counts(self, family=""):
        return {
            "constructors": len([c for c in self.constructors if c.type.family == family]),
            "requests": len([r for r in self.requests if r.family == family]),
            "types": len([t for t in self.types.values() if t.family == family]),
        }


def load(schema_dir):
    schema = Schema()
    files = sorted(os.path.join(schema_dir, f) for f in os.listdir(schema_dir) if f.endswith(".tl"))
    for path in files:
        schema.parse_file(path)
    schema.resolve()
    return schema
