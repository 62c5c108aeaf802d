/*
 * Keeps a plain pointer to the program's dialogs; setting another deletes nothing.
 */
#include "base/context/filedialogs.h"

namespace cvd::base {

namespace {
FileDialogs* g_dialogs = nullptr;
}

FileDialogs* FileDialogs::instance()
{
    return g_dialogs;
}

void FileDialogs::setInstance(FileDialogs* dialogs)
{
    g_dialogs = dialogs;
}

} // namespace cvd::base
