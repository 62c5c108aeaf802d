#include "gui/startup/startuppage.h"

#include "base/objects/cvorganization.h"
#include "core/applog.h"
#include "gui/screens/uifacade.h"
#include "gui/startup/startupscreen.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/stylepixmap.h"
#include "gui/widgets/flatbutton.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/label.h"
#include "gui/widgets/scaledpx.h"

#include <QKeyEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

int s1()
{
    return px(16);
}

int s2()
{
    return px(24);
}

} // namespace

StartupPage::StartupPage(QWidget* parent, int flags, int contentWidth)
    : CVAnimatedWidget(parent)
    , m_flags(flags)
    , m_contentWidth(contentWidth)
    , m_title(new Label(this, QString(), guiStyle().font(FontSlot::StartupTitle), Qt::AlignHCenter))
    , m_subtitle(new Label(this, QString(), guiStyle().font(FontSlot::StartupText), Qt::AlignHCenter))
    , m_back(new IconButton(this, *guiStyle().icon(IconSlot::Back), px(30), StyleColor(Qt::transparent)))
    , m_done(new FlatButton(this, tr("Done"), guiStyle().color(ColorSlot::ButtonAccent), px(30), px(12),
                            guiStyle().font(FontSlot::Bold)))
{
    m_title->setColors(StyleColor(68, 85, 102), StyleColor(68, 85, 102));
    m_subtitle->setColors(StyleColor(136, 153, 170), StyleColor(136, 153, 170));
    m_back->setAccessibleName(tr("Back"));
    m_done->setVisible(!(m_flags & NoDoneButton));
    m_back->setVisible(!(m_flags & NoBackButton));
    connect(m_done, &FlatButton::clicked, this, &StartupPage::submit);
    connect(m_back, &IconButton::clicked, this, [this] { back(); });
    hide();
    if (parent != nullptr) {
        setGeometry(0, 0, parent->width(), parent->height());
    }
}

void StartupPage::prepare()
{
    relayout();
}

void StartupPage::submit()
{
    if (canProceed()) {
        proceed();
    }
}

void StartupPage::logFailure(const char* request, const QString& text, LogLevel level, quint8 verbosity)
{
    log(nullptr, level, verbosity, request, text);
}

void StartupPage::showMessage(const QString& text)
{
    log(nullptr, LogLevel::Info, 0, "message:", text);
    UiFacade::instance()->showMessage(text, QString());
}

void StartupPage::showErrorMessage(const QString& text)
{
    log(nullptr, LogLevel::Warn, 0, "error message:", text);
    UiFacade::instance()->showErrorMessage(text, QString());
}

void StartupPage::setTitle(const QString& text, const StyleFont& font)
{
    m_title->setText(text, font);
    m_title->setVisible(!text.isEmpty());
    relayout();
}

void StartupPage::setSubtitle(const QString& text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
    relayout();
}

void StartupPage::setLogoVisible(bool visible)
{
    m_flags = visible ? (m_flags & ~NoLogo) : (m_flags | NoLogo);
    relayout();
}

void StartupPage::setBackVisible(bool visible)
{
    m_flags = visible ? (m_flags & ~NoBackButton) : (m_flags | NoBackButton);
    relayout();
    m_back->setVisible(visible);
}

void StartupPage::setDoneActive(bool active)
{
    m_done->setActive(active);
}

void StartupPage::setOrganization(const base::CVOrganization* organization)
{
    m_organization = organization;
    update();
}

void StartupPage::setBusy(bool busy)
{
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* child : children) {
        child->setEnabled(!busy);
    }
}

StartupScreen* StartupPage::startupScreen() const
{
    return qobject_cast<StartupScreen*>(parentWidget());
}

int StartupPage::margin() const
{
    return (m_flags & NoTopMargin) ? 0 : px(36);
}

QSize StartupPage::logoSize() const
{
    if (m_organization != nullptr) {
        return QSize(px(64), px(64));
    }
    const StylePixmap* logo = guiStyle().icon(IconSlot::AppLogo);
    return logo != nullptr ? QSize(logo->width(), logo->height()) : QSize();
}

int StartupPage::topHeight() const
{
    int h = margin();
    if (!(m_flags & NoLogo)) {
        h += logoSize().height() + s1();
    }
    if (!m_title->text().isEmpty()) {
        h += m_title->height() + s2();
    }
    if (!m_subtitle->text().isEmpty()) {
        h += s1() + m_subtitle->height();
    }
    return h;
}

int StartupPage::bottomHeight() const
{
    return margin() + ((m_flags & NoDoneButton) ? 0 : m_done->height());
}

int StartupPage::sideSpace() const
{
    return qMin(int((width() - qMin(0.8 * width(), double(px(400)))) / 2) - px(5), px(30));
}

void StartupPage::relayout()
{
    const int m = margin();
    const int w = qMin(m_contentWidth, width() - 2 * m);
    m_title->setMaxWidth(w);
    m_subtitle->setMaxWidth(w);
    const int content = contentHeight();
    int y = (height() - topHeight() - content - bottomHeight()) / 2;
    const QSize logo = logoSize();
    m_logoRect = QRect((width() - logo.width()) / 2, y, logo.width(), logo.height());
    const bool logoShown = !(m_flags & NoLogo);
    if (logoShown) {
        y += logo.height();
    }
    const bool titleShown = !m_title->text().isEmpty();
    if (titleShown) {
        m_title->move((width() - m_title->width()) / 2, y + s2());
        y += s2() + m_title->height();
    }
    const bool subtitleShown = !m_subtitle->text().isEmpty();
    if (subtitleShown) {
        m_subtitle->move((width() - m_subtitle->width()) / 2, y + s1());
        y += s1() + m_subtitle->height();
    }
    if (logoShown || titleShown || subtitleShown) {
        y += m;
    }
    m_contentRect = QRect((width() - w) / 2, y, w, content);
    if (!(m_flags & NoDoneButton)) {
        m_done->move((width() - m_done->width()) / 2, m_contentRect.bottom() + 1 + m);
    }
    layoutContent();
    if (!(m_flags & NoBackButton)) {
        m_back->resize(qMax(sideSpace(), px(30)), px(180));
        m_back->move(px(5), px(5));
        m_back->raise();
    }
    update();
}

void StartupPage::showChildren()
{
    CVAnimatedWidget::showChildren();
    m_title->setVisible(!m_title->text().isEmpty());
    m_subtitle->setVisible(!m_subtitle->text().isEmpty());
    m_done->setVisible(!(m_flags & NoDoneButton));
    m_back->setVisible(!(m_flags & NoBackButton));
}

void StartupPage::onAnimationFinished(int)
{
    setFocus(Qt::OtherFocusReason);
}

void StartupPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        return;
    }
    event->ignore();
}

void StartupPage::resizeEvent(QResizeEvent*)
{
    relayout();
}

void StartupPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (paintAnimation(painter) || (m_flags & NoLogo)) {
        return;
    }
    if (m_organization != nullptr) {
        paintOrganizationLogo(painter, *m_organization, m_logoRect, guiStyle().font(FontSlot::Header));
        return;
    }
    if (const StylePixmap* logo = guiStyle().icon(IconSlot::AppLogo); logo != nullptr && !logo->isNull()) {
        painter.drawPixmap(m_logoRect.topLeft(), logo->pixmap());
    }
}

} // namespace cvd::gui
