#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace cvd {

QString mimeTypeNameOfData(const QByteArray& data);
// By content and name.
QString mimeTypeNameOfFile(const QString& fileName);
QString mimeTypeNameOfFileAndData(const QString& fileName, QIODevice* device);

} // namespace cvd
