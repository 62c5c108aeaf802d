/*
 * Shows a line of text above a row of stars and reports the answer through signals: apply sends
 * the chosen value, canClose sends the cancellation, and both let the dialog close.
 */
#include "gui/calls/dialogs/callratingdialog.h"

#include "gui/style/guistyle.h"
#include "gui/style/stylefont.h"
#include "gui/widgets/label.h"
#include "gui/widgets/rating.h"
#include "gui/widgets/scaledpx.h"

namespace cvd::gui {

namespace {

constexpr int Spacing = 12;

} // namespace

CallRatingDialog::CallRatingDialog()
    : Dialog(QStringLiteral("Call ended"), QStringLiteral("dlg_callrating"), tr("Submit"), tr("Not now"),
             guiStyle().dialogStyle(DialogKind::Default))
    , m_text(new Label(this, QStringLiteral("Please rate the call quality"), StyleFont(px(16), 0, 0)))
    , m_rating(new Rating(this, Stars, guiStyle().icon(IconSlot::StarLarge),
                          guiStyle().color(ColorSlot::RatingStar), StyleColor(Qt::white),
                          StyleFont(px(14), 0, 0), 0, 0, Rating::Interactive))
{
    setAccessibleName(title());
    m_rating->setAccessibleName(m_text->text());
    m_rating->setStep(Step);
    m_rating->setValue(float(Stars));
}

bool CallRatingDialog::apply()
{
    emit sendPressed(m_rating->value());
    return true;
}

bool CallRatingDialog::canClose()
{
    // The cancel answer goes out from here, so this is not a plain query: each call emits the
    // signal.
    emit canceled();
    return true;
}

int CallRatingDialog::minimumContentHeight(int width, int) const
{
    // One spacing separates text and stars, the other stays free below the stars.
    return m_text->heightForWidth(width) + m_rating->height() + 2 * px(Spacing);
}

void CallRatingDialog::layoutContent()
{
    m_text->setGeometry(0, 0, width(), m_text->heightForWidth(width()));
    // Needs the text's geometry set first, because the stars are placed by its height.
    m_rating->move((width() - m_rating->width()) / 2, m_text->height() + px(Spacing));
}

} // namespace cvd::gui
