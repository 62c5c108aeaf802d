#include "core/mimetypes.h"

#include <QMimeDatabase>

namespace cvd {

namespace {

const QMimeDatabase& database()
{
    static const QMimeDatabase db;
    return db;
}

} // namespace

QString mimeTypeNameOfData(const QByteArray& data)
{
    return database().mimeTypeForData(data).name();
}

QString mimeTypeNameOfFile(const QString& fileName)
{
    return database().mimeTypeForFile(fileName, QMimeDatabase::MatchDefault).name();
}

QString mimeTypeNameOfFileAndData(const QString& fileName, QIODevice* device)
{
    return database().mimeTypeForFileNameAndData(fileName, device).name();
}

} // namespace cvd
