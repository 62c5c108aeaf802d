#pragma once

#include <QCborArray>
#include <QCborMap>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <optional>

class QMetaMethod;

namespace cvd::gui {

// A message of the web helper as the program takes it: outside input, read only when every field
// it needs is there with its type and within its bounds.
struct WebHelperMessage
{
    enum class Kind
    {
        // A new page made; offTheRecord is its profile's.
        Page,
        Url,
        Title,
        ContentsSize,
        // A page's script called slot of the object registered as object, with args.
        Call,
        // A link the page hands to the desktop's browser.
        Link,
        // The user closed the helper's window.
        Closed,
    };

    static constexpr qsizetype MaxFrame = 256 * 1024;
    static constexpr qsizetype MaxUrl = 8192;
    static constexpr qsizetype MaxTitle = 1024;
    static constexpr qsizetype MaxName = 128;
    static constexpr qsizetype MaxArguments = 16;
    static constexpr qsizetype MaxArgumentText = 64 * 1024;
    static constexpr double MaxContentsSide = 1e6;

    // Null for a message of no known kind or one that breaks a bound.
    static std::optional<WebHelperMessage> read(const QCborMap& map);
    // The arguments of a call converted to the slot's parameters: null unless there are as many as
    // it takes, each of its type (QString, int, bool or double) and within the bounds.
    static std::optional<QVariantList> argumentsFor(const QMetaMethod& slot, const QCborArray& args);
    // Whether the slot may be called from a page: public, of the object's own class rather than
    // QObject's, every parameter a QString, int, bool or double.
    static bool isRelayable(const QMetaMethod& method);

    Kind kind = Kind::Closed;
    bool offTheRecord = false;
    QUrl url;
    QString text;
    QSizeF size;
    QString object;
    QString slot;
    QCborArray args;
};

} // namespace cvd::gui
