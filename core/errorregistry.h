#pragma once

#include <QMap>
#include <QString>

#include <span>

namespace cvd {

// One error the server answers with: the constructor id of its object and the word of
// its name ("Error::<word>").
struct ServerError
{
    quint32 id;
    const char* word;
};

// The local codes; the server errors follow from FirstServerErrorCode on.
enum ErrorCode : qint32
{
    UnknownErrorCode = 0,
    RequestTimeoutErrorCode = 1,
    SessionCleanupErrorCode = 2,
    RpcCallFailedErrorCode = 3,
    FirstServerErrorCode = 4,
};

// The server errors in code order; the table is generated from the schema.
std::span<const ServerError> serverErrors();

// The registry: the code of each server error's constructor id, and the name of every code from 0
// on without gaps. Built on first use, read-only afterwards, so any thread may read them.
const QMap<quint32, qint32>& errorCodesByTypeId();
const QMap<qint32, QString>& errorNamesByCode();

// The code of an error object's constructor id; 0 when the id is not registered.
qint32 errorCodeForTypeId(quint32 typeId);

// "Error::<Name>" of a code; "Error::Unknown" when the code has no name.
const QString& errorNameForCode(qint32 code);

} // namespace cvd
