#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Makes the calls library list the devices of a file in the folder ("kind id source name" a
// line) in place of the machine's; the file's path, empty when it cannot be written.
inline QString useTestDevices(const QTemporaryDir& folder, const QByteArray& lines)
{
    const QString path = folder.filePath(QStringLiteral("devices.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(lines) != lines.size()) {
        return QString();
    }
    file.close();
    qputenv("CVD_RTCLIB_TEST_DEVICES", path.toLocal8Bit());
    return path;
}
