#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

namespace cvd::autoupdate {

// Major, minor, patch and build; -1 each until set.
using Version = std::array<int, 4>;

// The program's own version.
inline constexpr Version CurrentVersion = {1, 32, 1, 4833};

// One file of a version. The checksum is the SHA-256 of the content in lower-case hexadecimal.
struct UpdateFile
{
    QString name;
    // Relative to the program folder, "/" alone or "/dir/.../".
    QString path;
    QString checksum;
    qint64 size = 0;
    // QFileDevice::Permissions bits; 0 means none given.
    int permissions = 0;

    bool operator==(const UpdateFile&) const = default;
};

// A parsed "version.json".
struct UpdateInfo
{
    Version version = {-1, -1, -1, -1};
    Version backCompatibility = {-1, -1, -1, -1};
    QList<UpdateFile> files;
    bool isMandatory = false;

    // False on any fault of the document; the fields are then unusable.
    bool parse(const QByteArray& json);
};

// "1.32.1 (4833)", shown to the user.
QString versionText(const Version& version);
// "1.32.1.4833", the folder of a version's downloads and files.
QString versionPath(const Version& version);

// SHA-256 of a file's content in lower-case hexadecimal; that of no data when it does not open.
QString fileSha256Hex(const QString& path);

} // namespace cvd::autoupdate
