/*
 * Names saved photos, compares paths and replaces files. Both writers go through QSaveFile, whose
 * commit() alone puts the new content in place of the target, so each early exit leaves the old
 * file untouched.
 */
#include "base/context/filesaving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

namespace cvd::base {

namespace {

constexpr qint64 CopyChunk = 1 << 20;

QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // The canonical path is empty for a file that does not exist yet, so such a path is compared
    // by its cleaned absolute form.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString photoFileName(const QString& name, const QDateTime& now)
{
    if (name.isEmpty()) {
        return QStringLiteral("photo_%1")
            .arg(QLocale(QLocale::English, QLocale::UnitedStates)
                     .toString(now, QStringLiteral("yyyy-MM-dd_hh-mm-ss")));
    }
    // Only the last extension goes: "a.b.jpg" gives "a.b", while ".jpg" and "photo." stay whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && dot < name.size() - 1 ? name.left(dot) : name;
}

bool isSameFile(const QString& first, const QString& second)
{
    return !first.isEmpty() && !second.isEmpty() && resolved(first) == resolved(second);
}

bool copyOver(const QString& source, const QString& target)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        return false;
    }
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(CopyChunk);
        // An empty chunk alone is no failure; the error state tells them apart.
        if (chunk.isEmpty() && input.error() != QFileDevice::NoError) {
            output.cancelWriting();
            break;
        }
        if (output.write(chunk) != chunk.size()) {
            output.cancelWriting();
            break;
        }
    }
    // After cancelWriting() this discards the temporary file and returns false.
    return output.commit();
}

bool writeOver(const QString& target, const QByteArray& bytes)
{
    QSaveFile output(target);
    if (!output.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (output.write(bytes) != bytes.size()) {
        output.cancelWriting();
    }
    return output.commit();
}

} // namespace cvd::base
