#include "platform/registry.h"

#include "core/applog.h"
#include "core/fileutils.h"
#include "core/globalconfig.h"
#include "platform/desktopshell.h"
#include "platform/linux/registrystore.h"
#include "platform/logcategories.h"
#include "platform/systemservices.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <thread>

namespace cvd::platform {

namespace {

template <typename... Parts> void logError(const Parts&... parts)
{
    log(logcat::SystemRegistry, LogLevel::Error, 0, parts...);
}

enum class SchemeValue
{
    None,
    Literal,
    Icon,
    OpenCommand,
};

struct SchemeRow
{
    const char* key;
    const char* name; // null: the default value
    SchemeValue kind;
    const char* text;
};

// The link scheme and the registered application's capabilities, written in this order.
constexpr SchemeRow SchemeRows[] = {
    {"Software\\Classes\\corvani", "URL Protocol", SchemeValue::Literal, ""},
    {"Software\\Classes\\corvani", nullptr, SchemeValue::Literal, "URL:Corvani Link"},
    {"Software\\Classes\\corvani\\DefaultIcon", nullptr, SchemeValue::Icon, nullptr},
    {"Software\\Classes\\corvani\\shell", nullptr, SchemeValue::None, nullptr},
    {"Software\\Classes\\corvani\\shell\\open", nullptr, SchemeValue::None, nullptr},
    {"Software\\Classes\\corvani\\shell\\open\\command", nullptr, SchemeValue::OpenCommand, nullptr},
    {"Software\\Corvani", nullptr, SchemeValue::None, nullptr},
    {"Software\\Corvani\\Capabilities", "ApplicationName", SchemeValue::Literal, "Corvani"},
    {"Software\\Corvani\\Capabilities", "ApplicationDescription", SchemeValue::Literal, "Corvani"},
    {"Software\\Corvani\\Capabilities\\UrlAssociations", "cvd", SchemeValue::Literal, "corvani"},
    {"Software\\RegisteredApplications", "Corvani", SchemeValue::Literal, "Software\\Corvani\\Capabilities"},
};

QString schemeText(const SchemeRow& row, const QString& program)
{
    switch (row.kind) {
    case SchemeValue::Icon:
        return QStringLiteral("\"%1,1\"").arg(program);
    case SchemeValue::OpenCommand:
        return QStringLiteral("\"%1\" -o \"%2\"").arg(program, QStringLiteral("%1"));
    default:
        return QString::fromUtf8(row.text);
    }
}

void writeUninstallSizeTo(RegistryStore& store, qint64 bytes)
{
    const QString path = QString::fromLatin1(UninstallKeyPath);
    if (store.openKey(path) != RegistryStore::Success) {
        logError("failed to open app uninstall registry key");
        return;
    }
    const quint32 value = quint32(qint32(bytes / 1024));
    const QString name = QStringLiteral("EstimatedSize");
    RegistryStore::Value stored;
    if (store.queryValue(path, name, &stored) == RegistryStore::Success &&
        stored.type == RegistryStore::ValueType::Number32 && stored.number == value) {
        return;
    }
    if (store.setValue(path, name, RegistryStore::Value::number32(value)) != RegistryStore::Success) {
        logError("failed to write app estimated size");
    }
}

} // namespace

QString programPath()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
}

bool openRegistryKey(const QString& path, RegistryKey* key, bool create)
{
    const std::shared_ptr<RegistryStore> store = SystemServices::registry();
    const long opened = store->openKey(path);
    if (opened == RegistryStore::Success) {
        key->path = path;
        return true;
    }
    if (opened == RegistryStore::FileNotFound) {
        if (!create) {
            return false;
        }
        const long created = store->createKey(path);
        if (created == RegistryStore::Success) {
            key->path = path;
            return true;
        }
        logError(QStringLiteral("could not create '%1' registry key, error %2").arg(path).arg(created));
        return false;
    }
    logError(QStringLiteral("could not open '%1' registry key, error %2").arg(path).arg(opened));
    return false;
}

bool readRegistryString(const RegistryKey& key, const QString& name, QString* text)
{
    RegistryStore::Value value;
    if (SystemServices::registry()->queryValue(key.path, name, &value) != RegistryStore::Success) {
        return false;
    }
    // A number reads as its raw bytes would: no text.
    *text = value.type == RegistryStore::ValueType::String ? value.text : QString();
    return true;
}

bool writeRegistryString(const RegistryKey& key, const QString& name, const QString& text)
{
    const std::shared_ptr<RegistryStore> store = SystemServices::registry();
    const RegistryStore::Value wanted = RegistryStore::Value::string(text);
    RegistryStore::Value stored;
    if (store->queryValue(key.path, name, &stored) == RegistryStore::Success &&
        stored.type == RegistryStore::ValueType::String && stored.size == wanted.size &&
        stored.text == text) {
        return true;
    }
    return store->setValue(key.path, name, wanted) == RegistryStore::Success;
}

bool registerUrlScheme()
{
    const QString program = programPath();
    for (const SchemeRow& row : SchemeRows) {
        RegistryKey key;
        if (!openRegistryKey(QString::fromLatin1(row.key), &key, true)) {
            return false;
        }
        if (row.kind == SchemeValue::None) {
            continue;
        }
        const QString name = row.name != nullptr ? QString::fromLatin1(row.name) : QString();
        if (!writeRegistryString(key, name, schemeText(row, program))) {
            return false;
        }
    }
    return SystemServices::shell().registerUrlHandler(program);
}

void updateUninstallInfo(std::chrono::milliseconds sizeDelay)
{
    RegistryKey key;
    if (!openRegistryKey(QString::fromLatin1(UninstallKeyPath), &key, false)) {
        return;
    }
    writeUninstallVersion(QCoreApplication::applicationVersion());
    QTimer::singleShot(sizeDelay, QCoreApplication::instance(), [] {
        std::thread([store = SystemServices::registry(), root = config::installFolder()] {
            writeUninstallSizeTo(*store, directorySize(root));
        }).detach();
    });
}

void writeUninstallVersion(const QString& version)
{
    RegistryKey key;
    if (!openRegistryKey(QString::fromLatin1(UninstallKeyPath), &key, false)) {
        logError("failed to open app uninstall registry key");
        return;
    }
    if (!writeRegistryString(key, QStringLiteral("DisplayVersion"), version)) {
        logError("failed to write app version");
    }
}

void writeUninstallSize(qint64 bytes)
{
    writeUninstallSizeTo(*SystemServices::registry(), bytes);
}

bool isAutorunEnabled()
{
    RegistryKey key;
    QString value;
    if (!openRegistryKey(QString::fromLatin1(RunKeyPath), &key, false) ||
        !readRegistryString(key, QString::fromLatin1(RunValueName), &value)) {
        return false;
    }
    return value.compare(programPath(), Qt::CaseInsensitive) == 0;
}

void setAutorunEnabled(bool enable)
{
    RegistryKey key;
    if (!openRegistryKey(QString::fromLatin1(RunKeyPath), &key, false)) {
        logError("failed to open autorun registry key");
        return;
    }
    const QString program = programPath();
    if (enable) {
        if (!writeRegistryString(key, QString::fromLatin1(RunValueName), program) ||
            !SystemServices::shell().setAutostart(true, program)) {
            logError("failed to add client to autorun");
        }
        return;
    }
    SystemServices::registry()->deleteValue(key.path, QString::fromLatin1(RunValueName));
    SystemServices::shell().setAutostart(false, program);
}

} // namespace cvd::platform
