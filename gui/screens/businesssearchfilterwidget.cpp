/*
 * Shows a toggle with three search fields under it, and the toggle's checked flag is the one
 * on/off state that filter, isActivated and sizeHint read. What the user edits ends in
 * filterChanged, on which a listener can fetch the values with filter. The location and
 * availability report straight from their fields, while the category comes from a dialog and is
 * kept as an id, its read-only field just showing the name. Switching off hides the fields and
 * wipes them, so the next activation starts blank.
 */
#include "gui/screens/businesssearchfilterwidget.h"

#include "base/context/context.h"
#include "base/context/contextmodel.h"
#include "gui/business/businesscategoriesdialog.h"
#include "gui/screens/uifacade.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/popups/autocompletebox.h"
#include "gui/widgets/popups/popuplist.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"
#include "models/modellocationssuggestion.h"

#include <QKeyEvent>

namespace cvd::gui {

BusinessSearchFilterWidget::BusinessSearchFilterWidget(base::Context* context, QWidget* parent)
    : CVWidget(parent)
    , m_context(context)
    , m_toggle(new TextButton(this, tr("Advanced Search"), TextButton::NoHover,
                              guiStyle().color(ColorSlot::Accent), guiStyle().color(ColorSlot::LightGreyText),
                              StyleFont(px(13), 0, 0)))
    , m_specialization(new LineInput(this, tr("Specialization"), 50, StyleFont(px(13), 0, 0),
                                     StyleFont(px(13), 0, 0), 0, LineInput::AnyText))
    , m_location(new AutoCompleteBox(this, tr("Location"), 100, StyleFont(px(13), 0, 0),
                                     StyleFont(px(13), 0, 0), 0, LineInput::AnyText, 0, nullptr))
    , m_availableNow(new Checkbox(this, tr("Available Now"), StyleFont(px(13), 0, 0), px(16)))
{
    setFocusPolicy(Qt::WheelFocus);
    m_toggle->setColor(guiStyle().color(ColorSlot::DarkGreyText));
    m_toggle->setCheckedColor(guiStyle().color(ColorSlot::Accent));
    m_toggle->setCheckable(true);
    m_toggle->adjustSize();
    m_specialization->setReadOnly(true);
    // Tab reaches the field and Return or Space opens the chooser, as a press does.
    m_specialization->setFocusPolicy(Qt::TabFocus);
    // The field is read-only, so this filter is what turns key presses on it into opening the
    // chooser.
    m_specialization->installEventFilter(this);
    m_specialization->setCursor(Qt::PointingHandCursor);
    m_location->setFocusPolicy(Qt::ClickFocus);
    // Without a context the location is a plain text field with no suggestions. The model is a
    // child of this widget and is destroyed with it.
    if (context != nullptr) {
        auto* suggestions = new ModelLocationsSuggestion(context, this);
        m_location->setModel(suggestions, suggestions);
    }
    m_availableNow->adjustSize();

    connect(m_specialization, &LineInput::pressed, this, &BusinessSearchFilterWidget::chooseCategory);
    connect(m_toggle, &AbstractButton::toggled, this, &BusinessSearchFilterWidget::setActivated);
    connect(m_location, &QLineEdit::textChanged, this, &BusinessSearchFilterWidget::filterChanged);
    connect(m_availableNow, &AbstractButton::toggled, this, &BusinessSearchFilterWidget::filterChanged);
    // Puts the fields into the hidden, empty state. The signals it emits reach no outside
    // listener, as none can be connected during construction.
    setActivated(false);
}

bool BusinessSearchFilterWidget::isActivated() const
{
    return m_toggle->isChecked();
}

void BusinessSearchFilterWidget::setActivated(bool on)
{
    {
        // The toggle's signal is connected to this method, so an unblocked setChecked from a
        // direct call would run it a second time and emit both signals twice.
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(on);
    }
    for (QWidget* field : {static_cast<QWidget*>(m_specialization), static_cast<QWidget*>(m_location),
                           static_cast<QWidget*>(m_availableNow)}) {
        field->setVisible(on);
    }
    if (on) {
        // Focus given to the whole widget goes to the location, but just while that field is
        // visible; the other branch takes the proxy away.
        setFocusProxy(m_location);
    } else {
        // Both fields report their changes as filterChanged. Blocked, the reset gives the one
        // signal at the end instead of up to three.
        const QSignalBlocker locationBlocker(m_location);
        const QSignalBlocker boxBlocker(m_availableNow);
        setCategory(0);
        m_location->clear();
        m_availableNow->setChecked(false);
        setFocusProxy(nullptr);
    }
    // The size hint depends on the toggle, so the layout has to ask for it again.
    updateGeometry();
    emit filterChanged();
    emit activationChanged();
}

search::BusinessSearchFilter BusinessSearchFilterWidget::filter() const
{
    if (!m_toggle->isChecked()) {
        return {};
    }
    return {m_categoryId, m_location->text(), m_availableNow->isChecked()};
}

void BusinessSearchFilterWidget::setCategory(qint64 id)
{
    // The id is kept even when no name is found for it, and filter still returns it; 0 stands for
    // no category. No signal is sent from here, so callers emit filterChanged themselves.
    m_categoryId = id;
    QString name;
    if (m_context != nullptr && m_context->model() != nullptr) {
        if (const auto category = m_context->model()->businessCategories().category(id)) {
            name = category->name;
        }
    }
    m_specialization->setText(name);
}

bool BusinessSearchFilterWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_specialization && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            chooseCategory();
            // The key counts as handled and does not reach the line edit too.
            return true;
        }
    }
    return CVWidget::eventFilter(watched, event);
}

void BusinessSearchFilterWidget::chooseCategory()
{
    auto* chooser = new BusinessCategoriesDialog();
    // With this widget as the receiver, the connection ends if the widget is destroyed while the
    // dialog is open.
    connect(chooser, &BusinessCategoriesDialog::categorySelected, this, [this](qulonglong id) {
        setCategory(qint64(id));
        emit filterChanged();
    });
    UiFacade::instance()->showDialog(chooser, OutsideClick::Closes, OtherDialogs::Kept);
}

QSize BusinessSearchFilterWidget::sizeHint() const
{
    int height = m_toggle->height();
    if (m_toggle->isChecked()) {
        height += m_specialization->sizeHint().height() + px(6) + m_location->sizeHint().height() + px(6) +
                  m_availableNow->height() + px(6);
    }
    // The width of -1 states no preferred width, so just the height counts.
    return QSize(-1, height);
}

void BusinessSearchFilterWidget::resizeEvent(QResizeEvent*)
{
    const int m = px(10);
    m_toggle->move(width() - m_toggle->width() - m, 0);
    m_specialization->setGeometry(m, m_toggle->height(), width() - 2 * m,
                                  m_specialization->sizeHint().height());
    // QRect::bottom is the last row inside the rectangle, hence the + 1: a field at y 20 with
    // height 24 has bottom 43, and the next starts at 44 plus the gap.
    m_location->setGeometry(m, m_specialization->geometry().bottom() + 1 + px(6), width() - 2 * m,
                            m_location->sizeHint().height());
    m_availableNow->move(m, m_location->geometry().bottom() + 1 + px(6));
}

} // namespace cvd::gui
