/*
 * Shows the calls settings in a dialog and sends accepting and closing through the same save. The
 * content is filled with the stored settings before it is first laid out. Accepting asks it for an
 * error first and returns false on one, while closing saves unchecked.
 */
#include "gui/calls/dialogs/callssettingsdialog.h"

#include "gui/calls/dialogs/callssettingscontent.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int MaxContentHeight = 400;

} // namespace

CallsSettingsDialog::CallsSettingsDialog(std::function<void()> onSaved)
    : Dialog(tr("Calls Settings"), QStringLiteral("dlg_calls_settings"), QString(), QString(),
             guiStyle().dialogStyle(DialogKind::Default))
    , m_content(new Content(this))
    , m_onSaved(std::move(onSaved))
{
    setAccessibleName(title());
    setContent(m_content);
    m_content->loadSettings();
    // Uses the same width as layoutContent; change both together.
    m_content->updateLayout(width() - px(5) - px(8));
}

bool CallsSettingsDialog::save()
{
    m_content->saveSettings();
    if (m_onSaved) {
        m_onSaved();
    }
    return true;
}

// Refused here, not in validate, which the holder also asks at every relayout.
bool CallsSettingsDialog::apply()
{
    const QString error = m_content->validationError();
    if (!error.isEmpty()) {
        UiFacade::instance()->showMessage(error, QString());
        return false;
    }
    return save();
}

bool CallsSettingsDialog::canClose()
{
    return save();
}

int CallsSettingsDialog::contentHeight() const
{
    const int height = m_content->height();
    // At a scale of 1 a content of 150 gives 150, one of 900 gives 400, and one of 0 also gives
    // 400.
    return height > 0 ? qMin(height, px(MaxContentHeight)) : px(MaxContentHeight);
}

void CallsSettingsDialog::layoutContent()
{
    m_content->updateLayout(width() - px(5) - px(8));
}

} // namespace cvd::gui
