#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace cvd::platform {

// Stands in for the per-user registry: keys named by backslash paths (compared without regard to
// case), each holding named values of a type, kept in one JSON file. Results are the registry's
// numeric codes, so a missing key or value (FileNotFound) is told apart from a store that cannot be
// read or written. Every change is written down in a journal. Safe to use from several threads.
class RegistryStore
{
public:
    enum Result : long
    {
        Success = 0,
        FileNotFound = 2,
        AccessDenied = 5,
        BadDatabase = 1009,
    };

    enum class ValueType
    {
        String = 1,
        Number32 = 4,
    };

    struct Value
    {
        ValueType type = ValueType::String;
        QString text;
        quint32 number = 0;
        // Bytes the value occupies: a string with its terminating null in UTF-16, or 4.
        int size = 2;

        static Value string(const QString& text);
        static Value number32(quint32 number);
    };

    // Keys that exist before anything is written, as the system provides them.
    RegistryStore(const QString& filePath, const QStringList& providedKeys = {});

    long openKey(const QString& path) const;
    long createKey(const QString& path);
    // A null or empty name is the key's default value.
    long queryValue(const QString& path, const QString& name, Value* value) const;
    long setValue(const QString& path, const QString& name, const Value& value);
    long deleteValue(const QString& path, const QString& name);

    // "create <path>", "set <path>:<name>" and "delete <path>:<name>" for every change made.
    QStringList journal() const;

    const QString& filePath() const { return m_filePath; }

private:
    struct Key
    {
        QString path;
        QMap<QString, QPair<QString, Value>> values; // by lower-case name
    };

    long loadLocked() const;
    long saveLocked() const;

    static QString normalized(const QString& path);

    mutable QMutex m_mutex;
    QString m_filePath;
    QStringList m_providedKeys;
    mutable bool m_loaded = false;
    mutable QHash<QString, Key> m_keys; // by lower-case path
    QStringList m_journal;
};

} // namespace cvd::platform
