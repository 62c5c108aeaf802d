/*
 * Collects a title, a date and a time and asks the server to schedule a call with the peer. The
 * accept button depends on validate, which looks at the title alone; apply then compares the start
 * with the clock and sends the request. Since the answer comes later, apply returns false and the
 * callback finishes the dialog on success or makes it usable again on failure.
 */
#include "gui/meetings/createscheduledcalldialog.h"

#include "base/api/apiwrapper.h"
#include "base/context/context.h"
#include "base/objects/cvpeerdata.h"
#include "gui/screens/uifacade.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/calendar/datepicker.h"
#include "gui/widgets/calendar/datetimeinput.h"
#include "gui/widgets/lineinput.h"
#include "gui/widgets/scaledpx.h"

#include <QDateTime>
#include <QPainter>
#include <QPointer>

namespace cvd::gui {

namespace {

// The first start offered is half an hour ahead: opened at 23:45, the dialog shows 00:15 of the
// next day.
constexpr qint64 FirstStartSeconds = 1800;
constexpr qint64 StartMarginSeconds = 5;
constexpr int Gap = 12;

DateTimeInput* dateTimeInput(QWidget* parent, const QString& label, const QString& format,
                             const QDateTime& start)
{
    auto* input = new DateTimeInput(parent, label, StyleFont(px(14), 0, 0), StyleFont(px(11), 0, 0),
                                    DateTimeInput::ShowLabel);
    input->setDisplayFormat(format);
    input->setDateTime(start);
    return input;
}

} // namespace

// m_time takes its value from m_date, so both come from one reading of the clock. This needs
// m_date declared before m_time in the class.
CreateScheduledCallDialog::CreateScheduledCallDialog(base::CVPeerData* peer)
    : ContextDialog(peer->context(), tr("Schedule a call"), tr("Create"), tr("Close"),
                    makeDialogStyle(guiStyle(), 320, 0, 30, 30))
    , m_peer(peer)
    , m_avatarSize(px(50))
    , m_title(new LineInput(this, tr("Enter a call title"), 0, StyleFont(px(14), 0, 0),
                            StyleFont(px(11), 0, 0), 0, LineInput::AnyText))
    , m_date(dateTimeInput(this, tr("Date"), QStringLiteral("yyyy-MM-dd"),
                           QDateTime::currentDateTime().addSecs(FirstStartSeconds)))
    , m_time(dateTimeInput(this, tr("Time"), QStringLiteral("hh:mm"), m_date->dateTime()))
{
    setFocusProxy(m_title);
    connect(m_title, &QLineEdit::textChanged, this, &Dialog::updateAcceptButton);
    for (DateTimeInput* input : {m_date, m_time}) {
        connect(input, &QDateTimeEdit::dateTimeChanged, this, &Dialog::updateAcceptButton);
    }
}

CreateScheduledCallDialog::~CreateScheduledCallDialog() = default;

bool CreateScheduledCallDialog::validate()
{
    // The start is left to apply, because one that was good when picked may have passed by the
    // time of the press.
    return !m_title->text().isEmpty();
}

bool CreateScheduledCallDialog::apply()
{
    const QDateTime chosen(m_date->date(), m_time->time());
    const QDateTime now = QDateTime::currentDateTime();
    base::Context* own = ContextMember::context();
    // The start must lie more than the margin ahead: at 12:00:00, 12:00:05 is refused and 12:00:06
    // goes through.
    if (own != nullptr && chosen.toSecsSinceEpoch() > now.toSecsSinceEpoch() + StartMarginSeconds) {
        // Busy until the answer: another press would schedule the call twice.
        setBusy(true);
        QPointer<CreateScheduledCallDialog> self(this);
        own->apiWrapper()->scheduleCall(
            m_peer, chosen.toSecsSinceEpoch(), m_title->text(), [self](bool scheduled) {
                // The dialog may be gone before the answer comes; the guarded pointer is then null
                // and there is nothing to update.
                if (self.isNull()) {
                    return;
                }
                if (scheduled) {
                    self->finish();
                    return;
                }
                // The input stays as it was, so the user can press "Create" again.
                self->setBusy(false);
                UiFacade::instance()->showErrorMessage(tr("Failed to schedule a call."), QString());
            });
    } else if (m_date->date() < now.date()) {
        // A day before today ends here whatever its time, so the date is the input marked.
        UiFacade::instance()->showMessage(tr("Please select correct date."), QString());
        m_date->setError(true, QString());
    } else if (m_time->time() < now.time()) {
        UiFacade::instance()->showMessage(tr("Please select correct time."), QString());
        m_time->setError(true, QString());
    }
    return false;
}

int CreateScheduledCallDialog::contentHeight() const
{
    // Must agree with layoutContent. With inputs 40 high at scale 1, the title starts at 50 + 12 =
    // 62, the date at 114 and the time at 166, ending at 206, which is 3 * 40 + 3 * 12 + 50.
    return m_title->sizeHint().height() + m_date->sizeHint().height() + m_time->sizeHint().height() +
           3 * px(Gap) + m_avatarSize;
}

void CreateScheduledCallDialog::layoutContent()
{
    const int width = contentWidth();
    m_title->setGeometry(0, px(Gap) + m_avatarSize, width, m_title->sizeHint().height());
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row
    // below it.
    m_date->setGeometry(0, m_title->geometry().bottom() + 1 + px(Gap), width, m_date->sizeHint().height());
    m_time->setGeometry(0, m_date->geometry().bottom() + 1 + px(Gap), width, m_time->sizeHint().height());
}

void CreateScheduledCallDialog::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const StyleFont font(px(14), 0, 0);
    paintPeerAvatar(painter, *m_peer, QRect(0, 0, m_avatarSize, m_avatarSize), font, 0,
                    int(AvatarShape::Circle));
    const int left = px(Gap) + m_avatarSize;
    // The name takes what is left of the avatar's row and is elided, so a long one stays inside
    // the dialog.
    const QRect name(left, 0, contentWidth() - left, m_avatarSize);
    painter.setFont(font->font);
    painter.setPen(guiStyle().color(ColorSlot::Accent).pen());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     font->metrics.elidedText(m_peer->displayName(), Qt::ElideRight, name.width() - 1));
}

} // namespace cvd::gui
