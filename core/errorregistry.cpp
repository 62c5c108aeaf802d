#include "core/errorregistry.h"

#include <QMap>

namespace cvd {

namespace {

constexpr const char* LocalWords[] = {"Unknown", "RequestTimeout", "SessionCleanup", "RpcCallFailed"};

QString nameOf(const char* word)
{
    return QStringLiteral("Error::") + QLatin1String(word);
}

} // namespace

const QMap<quint32, qint32>& errorCodesByTypeId()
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

const QMap<qint32, QString>& errorNamesByCode()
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

qint32 errorCodeForTypeId(quint32 typeId)
{
    return errorCodesByTypeId().value(typeId, UnknownErrorCode);
}

const QString& errorNameForCode(qint32 code)
{
    static const QString unknown = nameOf(LocalWords[UnknownErrorCode]);
    const QMap<qint32, QString>& names = errorNamesByCode();
    const auto found = names.constFind(code);
    return found == names.constEnd() ? unknown : found.value();
}

} // namespace cvd
