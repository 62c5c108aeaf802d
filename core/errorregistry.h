#pragma once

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

// The code of an error object's constructor id; 0 when the id is not registered.
qint32 errorCodeOf(quint32 typeId);

// "Error::<Name>" of a code; "Error::Unknown" when the code has no name.
QString errorName(qint32 code);

} // namespace cvd
