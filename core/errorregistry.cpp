#include "core/errorregistry.h"

#include <QMap>

namespace cvd {

namespace {

constexpr const char* LocalWords[] = {"Unknown", "RequestTimeout", "SessionCleanup", "RpcCallFailed"};

QString nameOf(const char* word)
{
    return QStringLiteral("Error::") + QLatin1String(word);
}

const QMap<quint32, qint32>& idRegistry()
{
    static const QMap<quint32, qint32> registry = [] {
        QMap<quint32, qint32> map;
        qint32 code = FirstServerErrorCode;
        for (const ServerError& error : serverErrors()) {
            map.insert(error.id, code++);
        }
        return map;
    }();
    return registry;
}

const QMap<qint32, QString>& nameRegistry()
{
    static const QMap<qint32, QString> registry = [] {
        QMap<qint32, QString> map;
        qint32 code = 0;
        for (const char* word : LocalWords) {
            map.insert(code++, nameOf(word));
        }
        for (const ServerError& error : serverErrors()) {
            map.insert(code++, nameOf(error.word));
        }
        return map;
    }();
    return registry;
}

} // namespace

qint32 errorCodeOf(quint32 typeId)
{
    return idRegistry().value(typeId, UnknownErrorCode);
}

QString errorName(qint32 code)
{
    static const QString unknown = nameOf(LocalWords[UnknownErrorCode]);
    return nameRegistry().value(code, unknown);
}

} // namespace cvd
