#pragma once

#include "core/settingsentry.h"
#include "core/settingskey.h"

#include <QDataStream>
#include <QIODevice>
#include <QMap>
#include <QString>

namespace cvd::config {

// A settings file in the data folder: a table of entries and the load, save and removal of the file.
class BaseSettingsStorage
{
public:
    enum LoadResult
    {
        Missing = 0,     // no file (or no data folder, which is then created)
        BadPasscode = 1, // the passcode does not open it
        Damaged = 2,     // damaged or foreign file
        Loaded = 3,
        Unreadable = 4, // the file exists but cannot be opened or read; it is never saved over
    };

    explicit BaseSettingsStorage(const QString& name);
    virtual ~BaseSettingsStorage();

    BaseSettingsStorage(const BaseSettingsStorage&) = delete;
    BaseSettingsStorage& operator=(const BaseSettingsStorage&) = delete;

    const QString& name() const { return m_name; }
    QString filePath() const;

    // Opens the file and applies its entries; a LoadResult.
    int load();
    // Writes the whole file through a temporary file renamed over the old one, so a failure keeps
    // the old file. Refused while the last load found the file unreadable.
    bool save();
    // Deletes the file if it exists.
    void removeFile();

    // Creates the folder (with its parents) owner-only when it is missing.
    static bool makePrivateFolder(const QString& path);

    virtual int read(QIODevice& device) = 0;
    virtual bool write(QIODevice& device) = 0;
    virtual bool readEntries(QDataStream& stream) = 0;
    virtual bool writeEntries(QDataStream& stream) = 0;

protected:
    void registerEntry(quint32 id, std::function<void(QDataStream&)> reader,
                       std::function<void(QDataStream&)> writer);
    const QMap<SettingsKey, SettingsEntry>& entries() const { return m_entries; }

private:
    QString m_name;
    QMap<SettingsKey, SettingsEntry> m_entries;
    bool m_unreadable = false;
};

} // namespace cvd::config
