#include "gui/widgets/searchfield.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/lineinput.h"

#include <QEvent>
#include <QPainter>

namespace cvd::gui {

namespace {

constexpr int FocusMs = 180;
constexpr float TintThreshold = 0.85f;

int scaled(Metric m)
{
    return guiStyle().metric(m);
}

} // namespace

SearchField::SearchField(QWidget* parent, const StylePixmap* searchIcon, const QColor& textColor,
                         const QColor& placeholderColor, const QColor& lineColor)
    : CVWidget(parent)
    , m_searchIcon(searchIcon)
    , m_input(new LineInput(this, tr("Search"), -1, guiStyle().font(FontSlot::Body),
                            guiStyle().font(FontSlot::Body), LineInput::Compact | LineInput::NoUnderline,
                            LineInput::AnyText))
    , m_background(guiStyle().color(ColorSlot::LightGreyBackground))
    , m_focusedBackground(guiStyle().color(ColorSlot::White))
    , m_border(guiStyle().color(ColorSlot::LightGreyBackground).darker(101))
    , m_focusedBorder(guiStyle().color(ColorSlot::Accent).lighter(120))
    , m_backgroundAnimation([this] { onBackgroundStep(); })
    , m_borderAnimation([this] { update(); })
{
    const StylePixmap& clearIcon = *guiStyle().icon(IconSlot::SearchClear);
    m_clear = new IconButton(this, clearIcon, clearIcon.width(), guiStyle().color(ColorSlot::BlueGrey), 0,
                             guiStyle().color(ColorSlot::Accent));
    m_clear->setAccessibleName(tr("Clear"));
    m_clear->hide();
    m_input->setTextColor(textColor);
    m_input->setTitleColor(placeholderColor);
    m_input->setLineColor(lineColor);
    m_input->installEventFilter(this);
    connect(m_input, &QLineEdit::textChanged, this, &SearchField::onInputTextChanged);
    connect(m_clear, &AbstractButton::clicked, this, &SearchField::onClearClicked);
    m_backgroundAnimation.setColor(m_background);
    m_borderAnimation.setColor(m_border);
    // Set before the proxy: a focus policy set on a widget passes to its focus proxy, and the
    // input keeps the Tab focus of its own.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(m_input);
}

QString SearchField::text() const
{
    return m_input->text();
}

void SearchField::setTitle(const QString& title)
{
    m_input->setTitle(title);
}

void SearchField::setIconVisible(bool visible)
{
    m_iconVisible = visible;
    layoutChildren();
    update();
}

void SearchField::setClearAlwaysVisible(bool always)
{
    if (always == m_clearAlwaysVisible) {
        return;
    }
    m_clearAlwaysVisible = always;
    m_clear->setVisible(isClearShown());
    layoutChildren();
}

void SearchField::setBackgroundColors(const StyleColor& normal, const StyleColor& focused)
{
    m_background = normal;
    m_focusedBackground = focused;
    m_backgroundAnimation.setColor(m_input->hasFocus() ? m_focusedBackground : m_background);
    update();
}

void SearchField::setBorderColors(const StyleColor& normal, const StyleColor& focused)
{
    m_border = normal;
    m_focusedBorder = focused;
    m_borderAnimation.setColor(m_input->hasFocus() ? m_focusedBorder : m_border);
    update();
}

bool SearchField::isClearShown() const
{
    return m_clearAlwaysVisible || !m_input->text().isEmpty();
}

void SearchField::onInputTextChanged(const QString& text)
{
    if (m_clear->isVisibleTo(this) == text.isEmpty()) {
        m_clear->setVisible(isClearShown());
        layoutChildren();
    }
    emit queryChanged(text);
}

void SearchField::onClearClicked()
{
    if (!m_input->text().isEmpty()) {
        m_input->clear();
    } else {
        emit clearClicked();
    }
}

void SearchField::onBackgroundStep()
{
    m_clear->setTint(true, StyleColor(m_backgroundAnimation.current()), TintThreshold);
    update();
}

void SearchField::animateTo(const StyleColor& background, const StyleColor& border)
{
    m_backgroundAnimation.start(StyleColor(m_backgroundAnimation.current()), background, FocusMs);
    m_borderAnimation.start(StyleColor(m_borderAnimation.current()), border, FocusMs);
}

bool SearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_input) {
        if (event->type() == QEvent::FocusIn) {
            animateTo(m_focusedBackground, m_focusedBorder);
            if (m_firstFocusPending) {
                m_firstFocusPending = false;
                emit firstFocus();
            }
        } else if (event->type() == QEvent::FocusOut) {
            animateTo(m_background, m_border);
        }
    }
    return false;
}

void SearchField::mousePressEvent(QMouseEvent*)
{
    m_input->setFocus(Qt::MouseFocusReason);
}

void SearchField::resizeEvent(QResizeEvent*)
{
    layoutChildren();
}

void SearchField::layoutChildren()
{
    const int gap = scaled(Metric::Spacing8);
    const int margin = scaled(Metric::Spacing12);
    m_clear->move(width() - m_clear->width() - gap, (height() - m_clear->height()) / 2);
    const int b = m_iconVisible && m_searchIcon != nullptr ? m_searchIcon->width() + gap : 0;
    const int w = isClearShown() ? m_clear->width() - gap : 0;
    m_input->resize(width() - 2 * margin - w - b, m_input->height());
    m_input->move(margin + b, (height() - m_input->height()) / 2);
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal penWidth = 1.5 * guiStyle().scale();
    painter.setPen(QPen(m_borderAnimation.current(), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(m_backgroundAnimation.current());
    const qreal half = penWidth / 2;
    const qreal radius = scaled(Metric::Spacing4);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
    if (m_iconVisible && m_searchIcon != nullptr) {
        painter.drawPixmap(QRect(scaled(Metric::Spacing8), (height() - m_searchIcon->height()) / 2,
                                 m_searchIcon->width(), m_searchIcon->height()),
                           m_searchIcon->pixmap());
    }
}

} // namespace cvd::gui
