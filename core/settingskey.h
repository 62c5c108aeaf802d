#pragma once

#include <QtGlobal>

#include <compare>

namespace cvd::config {

// The number and format version of one settings entry, ordered by (number << 16) | version.
struct SettingsKey
{
    qint16 number = 0;
    quint16 version = 0;

    // An entry id holds the number in its low half and the version in its high half.
    static constexpr SettingsKey fromId(quint32 id) { return {qint16(id & 0xffff), quint16(id >> 16)}; }

    constexpr quint32 value() const { return (quint32(quint16(number)) << 16) | version; }

    friend constexpr bool operator==(SettingsKey a, SettingsKey b) { return a.value() == b.value(); }
    friend constexpr auto operator<=>(SettingsKey a, SettingsKey b) { return a.value() <=> b.value(); }
};

} // namespace cvd::config
