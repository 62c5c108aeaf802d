/*
 * Checks a downloaded file in a fixed order: it must exist as a regular file, must not be
 * runnable, and must match the declared kind. The first check that fails decides the verdict, so a
 * missing file is never inspected further.
 */
#include "gui/history/receivedfilecheck.h"

#include "base/objects/downloadname.h"

#include <QFileInfo>
#include <QMimeDatabase>

namespace cvd::gui {

namespace {

QString kindPrefix(int declaredKind)
{
    switch (declaredKind) {
    case 1:
        return QStringLiteral("image/");
    case 2:
        return QStringLiteral("audio/");
    case 3:
        return QStringLiteral("video/");
    default:
        return {};
    }
}

bool isOfKind(const QMimeType& type, const QString& prefix)
{
    if (type.name().startsWith(prefix)) {
        return true;
    }
    const QStringList ancestors = type.allAncestors();
    return std::any_of(ancestors.cbegin(), ancestors.cend(),
                       [&prefix](const QString& name) { return name.startsWith(prefix); });
}

} // namespace

ReceivedFileVerdict checkReceivedFile(const QString& path, int declaredKind)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) {
        return ReceivedFileVerdict::Missing;
    }
    // Runs before the kind is looked at, so a file with no declared kind is still refused when
    // runnable.
    if (base::isRunnableFile(path)) {
        return ReceivedFileVerdict::Runnable;
    }
    if (declaredKind == 0) {
        return ReceivedFileVerdict::Open;
    }
    const QString prefix = kindPrefix(declaredKind);
    const QMimeDatabase types;
    // An unknown kind such as 7 yields an empty prefix, which every type name starts with; testing
    // for it first keeps isOfKind() from accepting anything.
    if (prefix.isEmpty() || !isOfKind(types.mimeTypeForFile(info, QMimeDatabase::MatchContent), prefix) ||
        !isOfKind(types.mimeTypeForFile(info, QMimeDatabase::MatchExtension), prefix)) {
        return ReceivedFileVerdict::KindMismatch;
    }
    return ReceivedFileVerdict::Open;
}

} // namespace cvd::gui
