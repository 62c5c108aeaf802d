/*
 * Offers languages as radio buttons whose ids are QLocale language numbers, so the checked id can
 * be stored in the settings as it is. Saving stores the number first and then asks about the
 * restart in a second dialog, whose answer either stops the application manager with the restart
 * reason or finishes this dialog.
 */
#include "gui/dialogs/languagedialog.h"

#include "base/manager/appexitreasons.h"
#include "base/manager/cvappmanager.h"
#include "core/applog.h"
#include "core/appsettings.h"
#include "core/entitypatterns.h"
#include "core/globalconfig.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/buttonsgroup.h"
#include "gui/widgets/messagebox.h"
#include "gui/widgets/radiobutton.h"
#include "gui/widgets/scaledpx.h"

#include <QLocale>

namespace cvd::gui {

LanguageDialog::LanguageDialog()
    : Dialog(tr("Language"), tr("Save"), tr("Close"), makeDialogStyle(guiStyle(), 400, 320, 30, 30))
    , m_group(new ButtonsGroup(this))
{
    for (const quint16 language : offeredLanguages()) {
        auto* button = new RadioButton(this, language, QLocale::languageToString(QLocale::Language(language)),
                                       StyleFont(px(14), 0, 0));
        button->adjustSize();
        m_group->addButton(button);
        m_buttons.append(button);
    }
    m_group->setCheckedId(config::appSettings().language());
}

bool LanguageDialog::apply()
{
    const int chosen = m_group->checkedId();
    config::AppSettings& settings = config::appSettings();
    // A negative id means no button is checked. That and an unchanged choice leave nothing to save
    // or restart for.
    if (chosen < 0 || chosen == settings.language()) {
        return true;
    }
    settings.setLanguage(quint16(chosen));
    auto* box =
        new MessageBox(tr("Application restart is needed to apply new language. Do you want to do it now?"),
                       tr("Yes"), tr("No"), false);
    connect(box, &MessageBox::confirmed, this, [] {
        log(nullptr, LogLevel::Info, 0, "restarting app after language change...");
        if (base::CVAppManager* manager = base::CVAppManager::instance()) {
            manager->stop(AppExitReasons::SettingsRestart);
        }
    });
    // Answering No finishes this dialog as well; the language stays stored.
    connect(box, &MessageBox::canceled, this, &Dialog::finish);
    UiFacade::instance()->showDialog(box, OutsideClick::Closes, OtherDialogs::Kept);
    emit languageChanged();
    // False keeps this dialog open beneath the question, whose answers are connected to it.
    return false;
}

int LanguageDialog::contentWidth() const
{
    int width = 0;
    for (const RadioButton* button : m_buttons) {
        width = qMax(width, button->width());
    }
    return width;
}

int LanguageDialog::contentHeight() const
{
    // One gap on top and one below each button: three buttons 20 high at scale 1 give 10 + 3 * 30
    // = 100.
    int height = px(10);
    for (const RadioButton* button : m_buttons) {
        height += button->height() + px(10);
    }
    return height;
}

void LanguageDialog::layoutContent()
{
    int y = px(10);
    for (RadioButton* button : m_buttons) {
        button->move(0, y);
        // QRect::bottom() is the last row inside the button, hence the + 1.
        y = button->geometry().bottom() + 1 + px(10);
    }
}

} // namespace cvd::gui
