/*
 * Keeps a plain pointer to the program's dialogs; setting another deletes nothing.
 */
#include "base/context/photodialogs.h"

namespace cvd::base {

namespace {
PhotoDialogs* g_dialogs = nullptr;
}

PhotoDialogs* PhotoDialogs::instance()
{
    return g_dialogs;
}

void PhotoDialogs::setInstance(PhotoDialogs* dialogs)
{
    g_dialogs = dialogs;
}

} // namespace cvd::base
