#pragma once

#include <QString>

namespace cvd::platform {

inline constexpr const char* DesktopFileId = "corvani.desktop";
inline constexpr const char* SchemeMimeType = "x-scheme-handler/corvani";

// One argument of a desktop entry's Exec key, quoted and escaped as the entry's value needs it.
QString quotedExecArgument(const QString& argument);

// The entry that opens the program's links: Exec runs the program with "-o %u".
QString schemeHandlerEntry(const QString& programPath);
// The entry that starts the program with the session.
QString autostartEntry(const QString& programPath);

// The mimeapps.list text with the desktop file as the default application of the type; the rest
// of the text stays as it was.
QString withDefaultApplication(const QString& mimeapps, const QString& mimeType,
                               const QString& desktopFileId);

// Writes the file only when its contents differ; true when it holds the text afterwards.
bool writeFileIfChanged(const QString& path, const QString& text);

} // namespace cvd::platform
