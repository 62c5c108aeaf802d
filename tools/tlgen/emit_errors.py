"""The error registry table of the core library: every error constructor of the schema, in
code order (by class name, byte-wise), with the word of its name."""

from cppwriter import banner
from tlschema import upper_first


def error_word(c):
    """TL_errorNotFoundUser -> NotFoundUser; TL_businessProfileErrorNotFound -> BusinessProfileErrorNotFound."""
    if c.short.startswith("error"):
        return c.short[len("error"):]
    return upper_first(c.short)


def ordered_errors(schema):
    return sorted((c for c in schema.error_constructors() if c.type.family == ""), key=lambda c: c.name)


def emit(schema, out):
    text = banner("error constructors") + "\n"
    text += '#include "core/errorregistry.h"\n\nnamespace cvd {\n\n'
    text += "namespace {\nconstexpr ServerError Table[] = {\n"
    for c in ordered_errors(schema):
        text += '    {0x%08xu, "%s"},\n' % (c.id, error_word(c))
    text += "};\n} // namespace\n\n"
    text += "std::span<const ServerError> serverErrors()\n{\n    return Table;\n}\n\n"
    text += "} // namespace cvd\n"
    out.add("core/generated/errortable.cpp", text)
