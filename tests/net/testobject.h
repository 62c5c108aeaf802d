/*
 * Gives the transport tests a request whose wire form is fully known: toStream writes the id and
 * then the units in order, and typeId reports that same id.
 */
#pragma once

#include "tl/core/cvlobject.h"
#include "tl/core/tlstream.h"

#include <QList>

// A schema-like object for the transport tests: a constructor id followed by the given units.
class TestObject : public tl::core::CVLObject
{
public:
    explicit TestObject(QList<quint32> units = {}, quint32 id = 0x7e57ab1e)
        : units(std::move(units))
        , id(id)
    {}

    quint32 typeId() const override { return id; }
    // Must match what toStream writes: an object with one unit takes 4 + 4 = 8 bytes.
    qint32 byteSize() const override { return qint32(4 + 4 * units.size()); }
    void toStream(tl::core::TLstream& stream) const override
    {
        stream << qint32(id);
        for (const quint32 unit : units) {
            stream << qint32(unit);
        }
    }
    void fromStream(tl::core::TLstream&) override {}
    QString toString() const override { return {}; }
    QString toHexString() const override { return {}; }

    QList<quint32> units;
    quint32 id;
};
