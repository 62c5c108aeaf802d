#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::platform {

// Registers the link scheme and prepares the toasts; a failing step is logged and start-up goes on.
bool initialize();
// Hides every toast and releases the toast service.
void uninitialize();

bool showInFolder(const QString& path);
// The folder offered for call records: the product's folder in the downloads folder, made when
// missing; the home folder when it cannot be made.
QString defaultRecordsFolder();

// Milliseconds since the user's last input: the system's figure, or the program's own since the
// last markUserActivity when the system gives none.
qint64 userIdleTimeMs();
void markUserActivity();

} // namespace cvd::platform
