#include "gui/web/webhelpermessage.h"

#include <QMetaMethod>

#include <cmath>
#include <limits>

namespace cvd::gui {

namespace {

bool isText(const QCborValue& value, qsizetype max)
{
    return value.isString() && value.toString().size() <= max;
}

bool isName(const QCborValue& value)
{
    return isText(value, WebHelperMessage::MaxName) && !value.toString().isEmpty();
}

bool isSide(const QCborValue& value)
{
    if (!value.isDouble() && !value.isInteger()) {
        return false;
    }
    const double side = value.toDouble();
    return std::isfinite(side) && side >= 0 && side <= WebHelperMessage::MaxContentsSide;
}

std::optional<QUrl> urlOf(const QCborValue& value)
{
    if (!isText(value, WebHelperMessage::MaxUrl)) {
        return std::nullopt;
    }
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isEmpty() && !url.isValid()) {
        return std::nullopt;
    }
    return url;
}

bool isRelayableType(int type)
{
    return type == QMetaType::QString || type == QMetaType::Int || type == QMetaType::Bool ||
           type == QMetaType::Double;
}

} // namespace

std::optional<WebHelperMessage> WebHelperMessage::read(const QCborMap& map)
{
    const QCborValue type = map.value(QLatin1String("t"));
    if (!type.isString()) {
        return std::nullopt;
    }
    const QString name = type.toString();
    WebHelperMessage message;
    if (name == QLatin1String("page")) {
        const QCborValue offTheRecord = map.value(QLatin1String("offTheRecord"));
        if (!offTheRecord.isBool()) {
            return std::nullopt;
        }
        message.kind = Kind::Page;
        message.offTheRecord = offTheRecord.toBool();
    } else if (name == QLatin1String("url") || name == QLatin1String("link")) {
        const std::optional<QUrl> url = urlOf(map.value(QLatin1String("url")));
        if (!url) {
            return std::nullopt;
        }
        message.kind = name == QLatin1String("url") ? Kind::Url : Kind::Link;
        message.url = *url;
    } else if (name == QLatin1String("title")) {
        const QCborValue title = map.value(QLatin1String("title"));
        if (!isText(title, MaxTitle)) {
            return std::nullopt;
        }
        message.kind = Kind::Title;
        message.text = title.toString();
    } else if (name == QLatin1String("size")) {
        const QCborValue width = map.value(QLatin1String("w"));
        const QCborValue height = map.value(QLatin1String("h"));
        if (!isSide(width) || !isSide(height)) {
            return std::nullopt;
        }
        message.kind = Kind::ContentsSize;
        message.size = QSizeF(width.toDouble(), height.toDouble());
    } else if (name == QLatin1String("call")) {
        const QCborValue object = map.value(QLatin1String("object"));
        const QCborValue slot = map.value(QLatin1String("slot"));
        const QCborValue args = map.value(QLatin1String("args"));
        if (!isName(object) || !isName(slot) || !args.isArray() || args.toArray().size() > MaxArguments) {
            return std::nullopt;
        }
        message.kind = Kind::Call;
        message.object = object.toString();
        message.slot = slot.toString();
        message.args = args.toArray();
    } else if (name == QLatin1String("closed")) {
        message.kind = Kind::Closed;
    } else {
        return std::nullopt;
    }
    return message;
}

std::optional<QVariantList> WebHelperMessage::argumentsFor(const QMetaMethod& slot, const QCborArray& args)
{
    if (args.size() != slot.parameterCount()) {
        return std::nullopt;
    }
    QVariantList values;
    for (int i = 0; i < slot.parameterCount(); ++i) {
        const QCborValue arg = args.at(i);
        switch (slot.parameterType(i)) {
        case QMetaType::QString:
            if (!isText(arg, MaxArgumentText)) {
                return std::nullopt;
            }
            values.append(arg.toString());
            break;
        case QMetaType::Int:
            if (!arg.isInteger() || arg.toInteger() < std::numeric_limits<int>::min() ||
                arg.toInteger() > std::numeric_limits<int>::max()) {
                return std::nullopt;
            }
            values.append(int(arg.toInteger()));
            break;
        case QMetaType::Bool:
            if (!arg.isBool()) {
                return std::nullopt;
            }
            values.append(arg.toBool());
            break;
        case QMetaType::Double:
            if (!arg.isDouble() && !arg.isInteger()) {
                return std::nullopt;
            }
            values.append(arg.toDouble());
            break;
        default:
            return std::nullopt;
        }
    }
    return values;
}

bool WebHelperMessage::isRelayable(const QMetaMethod& method)
{
    if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public ||
        method.methodIndex() < QObject::staticMetaObject.methodCount()) {
        return false;
    }
    for (int i = 0; i < method.parameterCount(); ++i) {
        if (!isRelayableType(method.parameterType(i))) {
            return false;
        }
    }
    return true;
}

} // namespace cvd::gui
