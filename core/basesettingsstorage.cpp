#include "core/basesettingsstorage.h"

#include "core/applog.h"
#include "core/globalconfig.h"
#include "core/logcategories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace cvd::config {

namespace {

constexpr QFileDevice::Permissions OwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerOnlyFolder = OwnerOnlyFile | QFileDevice::ExeOwner;

void logError(const char* text)
{
    log(logcat::Settings, LogLevel::Error, 0, text);
}

void logSaveFailed()
{
    log(logcat::Settings, LogLevel::Warn, 0, "failed to save settings storage");
}

// 0 when the path can be examined, else stat()'s error. QFileInfo::exists() is false for every
// failure, so a protected file or a symlink loop would pass for a missing file and be saved over.
int statError(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? 0 : errno;
}

} // namespace

BaseSettingsStorage::BaseSettingsStorage(const QString& name)
    : m_name(name)
{}

BaseSettingsStorage::~BaseSettingsStorage() = default;

QString BaseSettingsStorage::filePath() const
{
    return appDataPath() + QDir::separator() + m_name;
}

bool BaseSettingsStorage::makePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        return true;
    }
    const QString parent = info.absolutePath();
    QDir dir;
    return dir.mkpath(parent) && dir.mkdir(info.absoluteFilePath(), OwnerOnlyFolder);
}

int BaseSettingsStorage::load()
{
    const QString path = filePath();
    const int error = statError(path);
    if (error == ENOENT) {
        if (!QFileInfo(appDataPath()).isDir()) {
            makePrivateFolder(appDataPath());
        }
        m_unreadable = false;
        return Missing;
    }
    if (error != 0) {
        m_unreadable = true;
        log(logcat::Settings, LogLevel::Error, 0, "settings file cannot be examined:", m_name,
            qt_error_string(error));
        return Unreadable;
    }
    QFile file(path);
    int result = Unreadable;
    if (file.open(QIODevice::ReadOnly)) {
        result = read(file);
    }
    m_unreadable = result == Unreadable;
    if (m_unreadable) {
        log(logcat::Settings, LogLevel::Error, 0, "settings file exists but cannot be read:", m_name,
            file.errorString());
    }
    return result;
}

bool BaseSettingsStorage::save()
{
    if (m_unreadable) {
        logError("settings file could not be read, not saving over it");
        logSaveFailed();
        return false;
    }
    if (!makePrivateFolder(appDataPath())) {
        logError("failed to make root path");
        return false;
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        logError("failed to open storage file");
        logSaveFailed();
        return false;
    }
    // The temporary file would otherwise take the old file's or the umask's permissions.
    file.setPermissions(OwnerOnlyFile);
    if (!write(file)) {
        logSaveFailed();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        logError("failed to commit storage file");
        logSaveFailed();
        return false;
    }
    return true;
}

void BaseSettingsStorage::removeFile()
{
    QFile::remove(filePath());
    m_unreadable = m_unreadable && statError(filePath()) != ENOENT;
}

void BaseSettingsStorage::registerEntry(quint32 id, std::function<void(QDataStream&)> reader,
                                        std::function<void(QDataStream&)> writer)
{
    m_entries.insert(SettingsKey::fromId(id), SettingsEntry{std::move(reader), std::move(writer)});
}

} // namespace cvd::config
