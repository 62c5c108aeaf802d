#pragma once

#include "core/cvexception.h"
#include "tl/core/cvlobject.h"
#include "tl/core/tlhex.h"
#include "tl/core/tlptr.h"

#include <QString>

namespace tl::core {

// The text shown in place of an object that is not set.
inline QString nullObjectText()
{
    return QStringLiteral("(null)");
}

// The text shown in place of a password, code or credential, whatever its value.
inline QString maskedText()
{
    return QStringLiteral("(masked)");
}

template <typename T> QString objectText(const Ptr<T>& object)
{
    return object ? object->toString() : nullObjectText();
}

template <typename T> QString objectHexText(const Ptr<T>& object)
{
    return object ? object->toHexString() : nullObjectText();
}

inline QString itemText(const CVLObject& value)
{
    return value.toString();
}

template <typename T> QString itemText(const Ptr<T>& object)
{
    return objectText(object);
}

inline QString itemHexText(const CVLObject& value)
{
    return value.toHexString();
}

template <typename T> QString itemHexText(const Ptr<T>& object)
{
    return objectHexText(object);
}

// Readable dump of a bare list: the count line, then the items joined by " , \n\t".
template <typename List> QString listText(const List& list)
{
    QString items;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0) {
            items += QLatin1String(" , \n\t");
        }
        items += itemText(list.at(i));
    }
    return QLatin1String("\titems count = ") + QString::number(list.size()) + QLatin1String("\n\t{\n") +
           items + QLatin1String("\n\t}");
}

// Wire view of a bare list: the count, then each item's view.
template <typename List> QString listHexText(const List& list)
{
    QString out = hex32(quint32(list.size()));
    for (const auto& item : list) {
        out += QLatin1Char(' ');
        out += itemHexText(item);
    }
    return out;
}

// Readable dump of a bare map: the entries "key -> value" in key order.
template <typename Map> QString mapText(const Map& map)
{
    QString items;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it != map.cbegin()) {
            items += QLatin1String(" , \n\t");
        }
        items += it.key().toString();
        items += QLatin1String(" -> ");
        items += itemText(it.value());
    }
    return QLatin1String("\t{\n") + items + QLatin1String("\n\t}");
}

// Wire view of a bare map: the count, then each key's and value's view in key order.
template <typename Map> QString mapHexText(const Map& map)
{
    QString out = hex32(quint32(map.size()));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        out += QLatin1Char(' ');
        out += it.key().toHexString();
        out += QLatin1Char(' ');
        out += itemHexText(it.value());
    }
    return out;
}

// Objects that are not set cannot be put on the wire: the send path refuses the request.
template <typename T> const T& requireObject(const Ptr<T>& object, const char* location)
{
    if (!object) {
        throw CVException(location, "null object");
    }
    return *object;
}

} // namespace tl::core
