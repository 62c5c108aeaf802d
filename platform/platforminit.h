#pragma once

#include <QString>
#include <QtGlobal>

namespace cvd::platform {

// Registers the link scheme and prepares the toasts; a failing step is logged and start-up goes on.
bool initialize();
// Hides every toast and releases the toast service.
void uninitialize();

bool showInFolder(const QString& path);

// Milliseconds since the user's last input: the system's figure, or the program's own since the
// last markUserActivity when the system gives none.
qint64 userIdleTimeMs();
void markUserActivity();

} // namespace cvd::platform
