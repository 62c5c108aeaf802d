/*
 * Stores a changed language before calling the one listener all instances share, so the listener
 * runs with the new value in place.
 */
#include "core/appsettings.h"

namespace cvd::config {

namespace {
void (*g_languageListener)() = nullptr;
} // namespace

void AppSettings::setLanguage(quint16 value)
{
    if (value == m_language) {
        return;
    }
    m_language = value;
    if (g_languageListener != nullptr) {
        g_languageListener();
    }
}

void AppSettings::setLanguageListener(void (*listener)())
{
    g_languageListener = listener;
}

} // namespace cvd::config
