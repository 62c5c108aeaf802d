#include "gui/business/accountupgradedialog.h"

#include "base/manager/persistentaccount.h"
#include "gui/business/businessprofileeditdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/scaledpx.h"

#include <QPainter>

namespace cvd::gui {

AccountUpgradeDialog::AccountUpgradeDialog(base::PersistentAccount* account)
    : Dialog(QString(), QStringLiteral("dlg_accountupgrade"), tr("Upgrade"), QString(),
             makeDialogStyle(guiStyle(), 350, 0, 30, 30))
    , base::PersistentAccountSubscriber(account)
{
    setFlag(CloseButtonAlways, true);
    setAccessibleName(tr("Upgrade to Business"));
}

bool AccountUpgradeDialog::apply()
{
    if (base::PersistentAccount* persistent = account()) {
        UiFacade::instance()->showDialog(new BusinessProfileEditDialog(persistent), OutsideClick::Closes,
                                         OtherDialogs::Kept);
    }
    return true;
}

int AccountUpgradeDialog::contentWidth() const
{
    return px(400);
}

int AccountUpgradeDialog::minimumContentHeight(int, int) const
{
    return px(150);
}

void AccountUpgradeDialog::paintContent(QPainter& painter)
{
    painter.save();
    const StylePixmap* icon = guiStyle().icon(IconSlot::BusinessProfile);
    const int iconWidth = icon != nullptr ? icon->width() : px(18);
    const QRect badge(0, 0, 2 * px(10) + iconWidth, 2 * px(10) + iconWidth);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(guiStyle().color(ColorSlot::AccentBackground).color());
    painter.drawEllipse(badge);
    if (icon != nullptr) {
        const StylePixmap tinted = icon->tinted(guiStyle().color(ColorSlot::Accent));
        painter.drawPixmap(badge.adjusted(px(10), px(10), -px(10), -px(10)), tinted.pixmap());
    }
    const int x = badge.right() + px(24);
    const StyleFont title(px(15), 0, 1);
    painter.setFont(title->font);
    painter.setPen(guiStyle().color(ColorSlot::Accent).color());
    painter.drawText(x, px(24), tr("Business profile gives you more features:"));
    const StyleFont line(px(14), 0, 0);
    painter.setFont(line->font);
    painter.setPen(guiStyle().color(ColorSlot::DialogText).color());
    painter.drawText(x, px(72), tr("- Schedule professional calls"));
    painter.drawText(x, px(102), tr("- Make your profile searchable"));
    painter.drawText(x, px(132), tr("- Comprehensive business profile"));
    painter.restore();
}

void AccountUpgradeDialog::onAccountUpdated()
{
    if (base::PersistentAccount* persistent = account();
        persistent != nullptr && persistent->isBusinessProfileActive()) {
        finish();
    }
}

} // namespace cvd::gui
