#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace cvd::base {

// The base name of a saved photo: the name without its extension, or "photo_<local time>" for
// an empty name.
QString photoFileName(const QString& name, const QDateTime& now = QDateTime::currentDateTime());
// The two paths name the same file, as the file system resolves them.
bool isSameFile(const QString& first, const QString& second);
// Copies the file over the target through a temporary file in the target's folder, so that a
// failed copy leaves an existing target as it was. False when the copy failed.
bool copyOver(const QString& source, const QString& target);
// Writes the bytes to the path the same way.
bool writeOver(const QString& target, const QByteArray& bytes);

} // namespace cvd::base
