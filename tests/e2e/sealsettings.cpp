// Makes a program's data folder start with its settings sealed by a local passcode, as a user who
// set one leaves it: sealsettings <data folder> <passcode>.
#include "core/basesettingsstorage.h"
#include "core/globalconfig.h"
#include "core/securesettingsstorage.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: sealsettings <data folder> <passcode>\n");
        return 2;
    }
    if (!cvd::config::BaseSettingsStorage::makePrivateFolder(arguments[1])) {
        return 1;
    }
    cvd::config::setAppDataPath(arguments[1]);
    cvd::config::SecureSettingsStorage sealed;
    sealed.setPasscode(arguments[2].toUtf8());
    return sealed.save() ? 0 : 1;
}
