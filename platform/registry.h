#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace cvd::platform {

inline constexpr const char* UninstallKeyPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corvani";
inline constexpr const char* RunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run\\";
inline constexpr const char* RunValueName = "Corvani";

// An open key of the per-user registry; used only within the operation that opened it.
struct RegistryKey
{
    QString path;
};

// The program's own file with native separators, as the registry values name it.
QString programPath();

// True when the key is open for writing and querying; with create a missing key is made.
bool openRegistryKey(const QString& path, RegistryKey* key, bool create);
bool readRegistryString(const RegistryKey& key, const QString& name, QString* text);
// Writes nothing when the value already holds the text as a string of the same size.
// A null name is the key's default value.
bool writeRegistryString(const RegistryKey& key, const QString& name, const QString& text);

// Writes the link scheme's keys, then makes the program the scheme's handler on the desktop.
bool registerUrlScheme();

// For a program the installer registered (its uninstall key exists): the version now, and after
// sizeDelay, off the start-up path, the installation size from a detached thread that nothing
// waits for. A program run from elsewhere writes nothing and measures nothing.
constexpr std::chrono::milliseconds UninstallSizeDelay = std::chrono::minutes(1);
void updateUninstallInfo(std::chrono::milliseconds sizeDelay = UninstallSizeDelay);
void writeUninstallVersion(const QString& version);
void writeUninstallSize(qint64 bytes);

bool isAutorunEnabled();
void setAutorunEnabled(bool enable);

} // namespace cvd::platform
