/*
 * Keeps one process-wide ApiUi pointer, null until set and never deleted here.
 */
#include "base/api/apiui.h"

namespace cvd::base {

namespace {

ApiUi* g_ui = nullptr;

} // namespace

ApiUi* ApiUi::instance()
{
    return g_ui;
}

void ApiUi::setInstance(ApiUi* ui)
{
    g_ui = ui;
}

} // namespace cvd::base
