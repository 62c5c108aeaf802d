/*
 * Turns the manifest's JSON into an UpdateInfo and refuses it as a whole if one part breaks the
 * rules. The checks on names and paths matter to the updater, which joins them to its folders
 * without looking again. The version and hash helpers below give the text forms that the updater
 * shows, uses in paths and compares.
 */
#include "app/update/updateinfo.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace cvd::autoupdate {

namespace {

// One byte less than 1 GiB, 1073741823; a file of exactly that size is still accepted.
constexpr qint64 MaxFileSize = (qint64(1) << 30) - 1;

// An array without exactly four parts leaves every part at -1, which isValid() then refuses.
Version parseVersion(const QJsonArray& array)
{
    Version version = {-1, -1, -1, -1};
    if (array.size() == 4) {
        for (qsizetype i = 0; i < 4; ++i) {
            version[std::size_t(i)] = array.at(i).toInt();
        }
    }
    return version;
}

bool isValid(const Version& version)
{
    return std::all_of(version.cbegin(), version.cend(), [](int part) { return part >= 0; });
}

// Every component after splitting on both separators must be a plain name: no "..", ".", empty
// part or NUL. A path may begin and end with its separator.
bool hasPlainComponents(const QString& text, bool isFolderPath)
{
    // Both separators count on every platform, so "/a\\..\\b/" is refused just like "/a/../b/".
    QStringList parts = text.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (isFolderPath) {
        // "/plugins/" splits into "", "plugins" and "", and the two empty ends are cut off before
        // the check. "/" gives two empty parts and leaves nothing to check, so the top folder is
        // allowed. "plugins/" is refused, as the updater relies on the leading separator.
        if (parts.size() < 2 || !parts.first().isEmpty() || !parts.last().isEmpty()) {
            return false;
        }
        parts = parts.mid(1, parts.size() - 2);
    }
    return std::all_of(parts.cbegin(), parts.cend(), [](const QString& part) {
        return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
               !part.contains(QChar(u'\0'));
    });
}

bool readFile(const QJsonValue& value, UpdateFile* file)
{
    if (!value.isObject()) {
        return false;
    }
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue path = object.value(QLatin1String("path"));
    const QJsonValue size = object.value(QLatin1String("size"));
    const QJsonValue checksum = object.value(QLatin1String("checksum"));
    const QJsonValue permissions = object.value(QLatin1String("permissions"));
    if (!name.isString() || !path.isString() || !checksum.isString() || size.isUndefined() ||
        permissions.isUndefined()) {
        return false;
    }
    file->name = name.toString();
    file->path = path.toString();
    file->checksum = checksum.toString();
    // Going through QVariant accepts the size as a number or as text, so 500 and "500" both give
    // 500.
    file->size = size.toVariant().toLongLong();
    file->permissions = permissions.toInt();
    // Only lowercase is accepted because fileSha256Hex() writes lowercase and the two are compared
    // as plain strings.
    static const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
    return hasPlainComponents(file->name, false) && hasPlainComponents(file->path, true) && file->size >= 0 &&
           file->size <= MaxFileSize && sha256.match(file->checksum).hasMatch() && file->permissions >= 0;
}

} // namespace

// The fields are set to invalid or empty values first, so nothing of an earlier manifest remains.
// After false they may be partly filled and must not be used.
bool UpdateInfo::parse(const QByteArray& json)
{
    version = {-1, -1, -1, -1};
    backCompatibility = {-1, -1, -1, -1};
    files.clear();
    isMandatory = false;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject()) {
        return false;
    }
    const QJsonObject root = document.object();
    const QJsonValue versionValue = root.value(QLatin1String("version"));
    const QJsonValue compatibilityValue = root.value(QLatin1String("backCompatibility"));
    const QJsonValue filesValue = root.value(QLatin1String("files"));
    if (!versionValue.isArray() || !compatibilityValue.isArray() || !filesValue.isArray()) {
        return false;
    }
    const QJsonValue mandatory = root.value(QLatin1String("isMandatory"));
    // Any value that is not a JSON boolean, or none at all, leaves the update optional.
    if (mandatory.isBool()) {
        isMandatory = mandatory.toBool();
    }
    version = parseVersion(versionValue.toArray());
    backCompatibility = parseVersion(compatibilityValue.toArray());
    if (!isValid(version) || !isValid(backCompatibility)) {
        return false;
    }
    const QJsonArray entries = filesValue.toArray();
    for (const QJsonValue& entry : entries) {
        UpdateFile file;
        if (!readFile(entry, &file)) {
            return false;
        }
        files.append(file);
    }
    return true;
}

QString versionText(const Version& version)
{
    return QStringLiteral("%1.%2.%3 (%4)").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

QString versionPath(const Version& version)
{
    return QStringLiteral("%1.%2.%3.%4").arg(version[0]).arg(version[1]).arg(version[2]).arg(version[3]);
}

// The file is read in chunks, not loaded whole. One that cannot be opened gives the digest of no
// data, the same as an empty file, so the size has to be compared along with the hash.
QString fileSha256Hex(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        hash.addData(&file);
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace cvd::autoupdate
