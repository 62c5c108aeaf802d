#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace cvd::gui {

// The paths of the URLs that name local regular files, in order; web addresses, folders,
// devices and files that do not exist are left out.
QStringList localRegularFiles(const QList<QUrl>& urls);

} // namespace cvd::gui
