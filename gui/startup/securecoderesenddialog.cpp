#include "gui/startup/securecoderesenddialog.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int ButtonGap = 8;

} // namespace

SecureCodeResendDialog::SecureCodeResendDialog(const SentCodeInfo& info)
    : Dialog(tr("Resend Code"), QString(), QString(), makeDialogStyle(guiStyle(), 240, 240, 30, 30))
    , m_info(info)
{
    for (int type = Sms; type <= ServiceMessage; ++type) {
        auto* button =
            new FlatButton(this, codeDeliveryTypeName(type), guiStyle().color(ColorSlot::ButtonAccent),
                           px(16), px(10), guiStyle().font(FontSlot::Bold));
        button->setVisible(m_info.canDeliverBy(type));
        connect(button, &FlatButton::clicked, this, [this, type] {
            emit resend(type);
            finish();
        });
        m_buttons.at(std::size_t(type)) = button;
    }
}

int SecureCodeResendDialog::contentHeight() const
{
    int height = 0;
    int shown = 0;
    for (int type = Sms; type <= ServiceMessage; ++type) {
        if (m_info.canDeliverBy(type)) {
            height += m_buttons.at(std::size_t(type))->height();
            ++shown;
        }
    }
    return height + qMax(shown - 1, 0) * px(ButtonGap);
}

void SecureCodeResendDialog::layoutContent()
{
    int y = 0;
    for (int type = Sms; type <= ServiceMessage; ++type) {
        FlatButton* button = m_buttons.at(std::size_t(type));
        if (!m_info.canDeliverBy(type)) {
            continue;
        }
        button->setSize(contentWidth(), button->height());
        button->move(0, y);
        y += button->height() + px(ButtonGap);
    }
}

} // namespace cvd::gui
