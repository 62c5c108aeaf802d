/*
 * Adds a popup of suggestions to a line input and keeps it in step with the text. Typing and
 * gaining focus both lead to refresh(), which takes one of two routes chosen by setModel: it
 * filters the model through a proxy and shows the popup, or it queries m_searchable and lets the
 * rows inserted into the model open the popup. Clicking a row writes its text into the box and
 * returns the focus there. Closing through hidePopup also sends an outside search an empty query.
 */
#include "gui/widgets/popups/autocompletebox.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/popups/popupat.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/scaledpx.h"
#include "search/isearchable.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace cvd::gui {

namespace {

constexpr int FadeOutMs = 120;

} // namespace

AutoCompleteBox::AutoCompleteBox(QWidget* parent, const QString& title, int maxLength,
                                 const StyleFont& textFont, const StyleFont& titleFont, int flags,
                                 int inputKind, int popupWidth, QAbstractItemDelegate* delegate)
    : LineInput(parent, title, maxLength, textFont, titleFont, flags, inputKind)
    , m_popupWidth(popupWidth)
{
    // Not a Qt popup, so the line edit keeps the keyboard focus.
    m_popup =
        new PopupList(popupWidth != 0 ? popupWidth : guiStyle().metric(Metric::ComboPopupWidth), delegate);
    connect(this, &QLineEdit::textEdited, this, &AutoCompleteBox::refresh);
    connect(m_popup, &PopupList::clicked, this, &AutoCompleteBox::onPopupClicked);
}

AutoCompleteBox::~AutoCompleteBox()
{
    // The popup is created without a parent, so it has to be released here.
    if (m_popup) {
        m_popup->deleteLater();
    }
}

void AutoCompleteBox::setModel(QObject* model, search::ISearchable* searchable)
{
    if (model == m_sourceModel) {
        return;
    }
    // Otherwise rows inserted into the old model would go on opening the popup.
    if (m_sourceModel) {
        disconnect(m_sourceModel, nullptr, this, nullptr);
    }
    m_sourceModel = model;
    m_searchable = searchable;
    auto* itemModel = qobject_cast<QAbstractItemModel*>(model);
    delete m_proxy;
    m_proxy = nullptr;
    if (searchable == nullptr) {
        m_proxy = new QSortFilterProxyModel(m_popup);
        m_proxy->setSourceModel(itemModel);
        m_proxy->setDynamicSortFilter(true);
        // The roles are copied into the proxy here, so they must be set before the model.
        // m_filterRole is also read later, for the text of a clicked row.
        m_proxy->setSortRole(m_sortRole);
        m_proxy->setFilterRole(m_filterRole);
        m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
        m_popup->setModel(m_proxy);
        return;
    }
    m_popup->setModel(itemModel);
    if (itemModel != nullptr) {
        // The popup opens only when rows arrive, so a search that finds nothing leaves it closed.
        connect(itemModel, &QAbstractItemModel::rowsInserted, this, &AutoCompleteBox::showPopup);
    }
}

void AutoCompleteBox::refresh()
{
    if (m_searchable != nullptr) {
        // hidePopup sends an empty query of its own, so typing "an" makes two calls, first with
        // empty text and then with "an". The order matters: hiding afterwards would replace the
        // real query.
        hidePopup(false);
        m_searchable->search(text());
        return;
    }
    if (m_proxy == nullptr) {
        return;
    }
    // FixedString finds the text anywhere in a row, Prefix only at its start. Typing "a.c" as a
    // prefix finds "a.com" but not "abc".
    if (m_matchMode == FixedString) {
        m_proxy->setFilterFixedString(text());
    } else if (m_matchMode == Prefix) {
        // The typed text is matched as it stands, never read as a pattern.
        m_proxy->setFilterRegularExpression(
            text().isEmpty() ? QString() : QStringLiteral("^%1.*").arg(QRegularExpression::escape(text())));
    }
    showPopup();
}

void AutoCompleteBox::showPopup()
{
    if (!m_popup) {
        return;
    }
    // geometry() is in the parent's coordinates, so the parent maps the point to the screen, not
    // the box itself.
    const QPoint anchor = geometry().bottomLeft() - QPoint(px(8), 0);
    popupAt(m_popup, parentWidget() != nullptr ? parentWidget()->mapToGlobal(anchor) : anchor);
}

void AutoCompleteBox::hidePopup(bool animated)
{
    if (m_popup) {
        if (animated) {
            m_popup->hideAnimated(FadeOutMs);
        } else {
            m_popup->hide();
        }
    }
    if (m_searchable != nullptr) {
        m_searchable->search(QString());
    }
}

void AutoCompleteBox::onPopupClicked(const QModelIndex& index)
{
    // setText raises no textEdited, so this starts no refresh. An invalid index empties the box.
    setText(index.model() != nullptr ? index.data(m_filterRole).toString() : QString());
    // Must be set before setFocus, whose focus event would otherwise run refresh and bring the
    // suggestions back right after the choice.
    m_suppressRefresh = true;
    setFocus(Qt::OtherFocusReason);
    hidePopup(false);
}

void AutoCompleteBox::keyPressEvent(QKeyEvent* event)
{
    LineInput::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return) {
        hidePopup(true);
    }
    // Return also gives up the focus, while Escape closes the popup and lets the user type on.
    if (event->key() == Qt::Key_Return) {
        clearFocus();
    }
}

void AutoCompleteBox::focusInEvent(QFocusEvent* event)
{
    LineInput::focusInEvent(event);
    if (m_suppressRefresh) {
        m_suppressRefresh = false;
        return;
    }
    refresh();
}

void AutoCompleteBox::focusOutEvent(QFocusEvent* event)
{
    LineInput::focusOutEvent(event);
    // Focus lost with the pointer over the popup may mean a press on a row. Hiding now could take
    // the list away before its click reaches onPopupClicked.
    if (m_popup && m_popup->testAttribute(Qt::WA_UnderMouse)) {
        return;
    }
    hidePopup(true);
}

void AutoCompleteBox::hideEvent(QHideEvent* event)
{
    LineInput::hideEvent(event);
    // The popup is a window of its own and would stay on screen without the box, so it goes at
    // once, with no fade.
    if (m_popup) {
        m_popup->hide();
    }
    if (m_searchable != nullptr) {
        m_searchable->search(QString());
    }
    clearFocus();
}

void AutoCompleteBox::paintEvent(QPaintEvent* event)
{
    LineInput::paintEvent(event);
    const StylePixmap* icon = guiStyle().icon(IconSlot::Dropdown);
    if (icon == nullptr || icon->isNull()) {
        return;
    }
    QPainter painter(this);
    const QPoint corner = rect().bottomRight();
    painter.drawPixmap(corner.x() - icon->width() - px(5), corner.y() - px(20), icon->pixmap());
}

int AutoCompleteBox::popupWidthFor() const
{
    // A width given at construction wins. With 0, a box of 200 and a default of 300 give 200, and
    // a box of 400 gives 300.
    return m_popupWidth != 0 ? m_popupWidth : qMin(width(), guiStyle().metric(Metric::ComboPopupWidth));
}

void AutoCompleteBox::resizeEvent(QResizeEvent* event)
{
    LineInput::resizeEvent(event);
    if (m_popup) {
        m_popup->resize(popupWidthFor(), m_popup->height());
    }
}

} // namespace cvd::gui
