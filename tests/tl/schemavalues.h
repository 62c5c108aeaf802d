/*
 * Support for testing generated wire objects in bulk: it supplies field values that differ from
 * each other, turns objects into bytes and compares them after a trip through a stream. The case
 * structs hold plain function pointers, so one test can walk a table of types it doesn't know by
 * name, making an object from the values and handing its bytes to the matching reader.
 */
#pragma once

#include "tl/core/cvlmodel.h"
#include "tl/core/cvlrequest.h"
#include "tl/core/tlptr.h"
#include "tl/core/tlstream.h"
#include "tl/core/tlvalues.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QStringList>

namespace tltest {

// Distinct values for the fields of generated objects, and the nesting depth at which the
// makers stop nesting further objects.
class SchemaValues
{
public:
    static constexpr int MaxDepth = 3;

    tl::core::TLint nextInt() { return qint32(next()); }
    // Repeats the number in both 32-bit halves, so 3 becomes 0x0000000300000003 and a lost upper
    // half shows. The quarter added to doubles below is exact in binary and shows a cut fraction.
    tl::core::TLlong nextLong() { return qint64(next()) * 0x100000001LL; }
    tl::core::TLdouble nextDouble() { return double(next()) + 0.25; }
    tl::core::TLBool nextBool() { return next() % 2 == 1; }
    tl::core::TLstring nextString() { return tl::core::TLstring(QStringLiteral("v%1").arg(next())); }
    tl::core::TLint128 nextInt128()
    {
        tl::core::TLint128 value;
        for (quint32& unit : value.units) {
            unit = quint32(next());
        }
        return value;
    }
    tl::core::TLint256 nextInt256()
    {
        tl::core::TLint256 value;
        for (quint32& unit : value.units) {
            unit = quint32(next());
        }
        return value;
    }
    // Gives an index from 0 to count - 1, so count must be above zero. It uses up a number like
    // the value makers do.
    int pick(int count) { return int(next() % count); }

    // Each enter needs its leave, or deep() would stay true for objects that follow.
    void enter() { ++m_depth; }
    void leave() { --m_depth; }
    bool deep() const { return m_depth >= MaxDepth; }

private:
    // Counts up from 1, so a fresh object repeats the same sequence and failures can be
    // reproduced.
    quint64 next() { return ++m_counter; }

    quint64 m_counter = 0;
    int m_depth = 0;
};

inline QByteArray bytesOf(const tl::core::CVLObject& object)
{
    tl::core::TLstream stream;
    object.toStream(stream);
    // Copies the bytes, so the result outlives the local stream.
    return QByteArray(stream.data(), stream.byteSize());
}

inline bool sameValue(const tl::core::TLint& a, const tl::core::TLint& b)
{
    return a.value == b.value;
}

inline bool sameValue(const tl::core::TLlong& a, const tl::core::TLlong& b)
{
    return a.value == b.value;
}

inline bool sameValue(const tl::core::TLdouble& a, const tl::core::TLdouble& b)
{
    return a.value == b.value;
}

inline bool sameValue(const tl::core::TLBool& a, const tl::core::TLBool& b)
{
    return a.value == b.value;
}

inline bool sameValue(const tl::core::TLstring& a, const tl::core::TLstring& b)
{
    return a == b;
}

inline bool sameValue(const tl::core::TLint128& a, const tl::core::TLint128& b)
{
    return a == b;
}

inline bool sameValue(const tl::core::TLint256& a, const tl::core::TLint256& b)
{
    return a.units == b.units;
}

// Objects and containers are equal when they put the same bytes on the wire.
template <typename T> bool sameValue(const tl::Ptr<T>& a, const tl::Ptr<T>& b)
{
    // Two absent objects are equal; one absent and one present are not. Past this point both can
    // be dereferenced.
    if (!a || !b) {
        return !a && !b;
    }
    return a->typeId() == b->typeId() && bytesOf(*a) == bytesOf(*b);
}

template <typename C> bool sameValue(const tl::core::TLTypeBoxed<C>& a, const tl::core::TLTypeBoxed<C>& b)
{
    return a.size() == b.size() && bytesOf(a) == bytesOf(b);
}

struct ConstructorCase
{
    const char* name;
    bool transport;
    bool error;
    tl::Ptr<tl::core::CVLModel> (*make)(SchemaValues&);
    // The reader of the constructor's abstract type (the error reader for errors).
    tl::Ptr<tl::core::CVLModel> (*read)(tl::core::TLstream&);
    // The names of the fields that differ.
    QStringList (*diff)(const tl::core::CVLModel&, const tl::core::CVLModel&);
};

// Has no diff function, unlike ConstructorCase, so requests are compared by other means such as
// their bytes.
struct RequestCase
{
    const char* name;
    bool transport;
    tl::Ptr<tl::core::CVLRequest> (*make)(SchemaValues&);
    // The server-side reader of every request of its family.
    tl::Ptr<tl::core::CVLRequest> (*read)(tl::core::TLstream&);
};

struct ReaderCase
{
    const char* type;
    QList<quint32> ids;
    tl::Ptr<tl::core::CVLModel> (*read)(tl::core::TLstream&);
};

} // namespace tltest
