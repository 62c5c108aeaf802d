/*
 * Builds a row of search tabs and keeps one of them checked. Clicks and direct calls both go
 * through selectMode, which moves the check mark, stores the mode and announces it. Resizing
 * spreads the tabs over the width.
 */
#include "gui/screens/searchmodepanel.h"

#include "gui/style/guistyle.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

#include <QVariant>

namespace cvd::gui {

namespace {

const char ModeProperty[] = "mode";

} // namespace

SearchModePanel::SearchModePanel(QWidget* parent)
    : CVWidget(parent)
{
    const QList<QPair<QString, int>> modes = {{tr("All"), AllMode},
                                              {tr("Chats"), ChatsMode},
                                              {tr("People"), PeopleMode},
                                              {tr("Bots"), BotsMode},
                                              {tr("Business"), BusinessMode}};
    for (const auto& [text, mode] : modes) {
        auto* button = new TextButton(this, text, TextButton::NoHover, guiStyle().color(ColorSlot::Accent),
                                      guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(13), 0, 0));
        button->setColor(guiStyle().color(ColorSlot::DarkGreyText));
        button->setCheckedColor(guiStyle().color(ColorSlot::Accent));
        button->setProperty(ModeProperty, mode);
        // The modes are the tabs of the search: one selected at a time.
        button->setAccessibleRole(QAccessible::PageTab);
        // resizeEvent moves the buttons but never sizes them, so each needs its final width now.
        button->adjustSize();
        connect(button, &AbstractButton::clicked, this, [this, mode] { selectMode(mode); });
        m_buttons.append(button);
    }
    // Also emits modeSelected, but nobody can be connected during construction; listeners have to
    // take All as the starting mode.
    selectMode(AllMode);
}

void SearchModePanel::selectMode(int mode)
{
    TextButton* found = nullptr;
    for (TextButton* button : m_buttons) {
        if (button->property(ModeProperty).toInt() == mode) {
            found = button;
            break;
        }
    }
    // Clicking the current tab ends here, so no signal is repeated.
    if (found == m_checked) {
        return;
    }
    if (m_checked != nullptr) {
        m_checked->setChecked(false);
    }
    m_checked = found;
    if (m_checked != nullptr) {
        m_checked->setChecked(true);
    }
    // Stored before the signal, so a slot that reads the panel's mode gets the new one.
    m_mode = mode;
    emit modeSelected(mode);
}

QSize SearchModePanel::sizeHint() const
{
    return QSize(-1, m_buttons.isEmpty() ? 0 : m_buttons.first()->height());
}

void SearchModePanel::resizeEvent(QResizeEvent*)
{
    const int m = px(10);
    const int n = int(m_buttons.size());
    // first() and last() must not be called on an empty list.
    if (n == 0) {
        return;
    }
    TextButton* first = m_buttons.first();
    TextButton* last = m_buttons.last();
    first->move(m, 0);
    last->move(width() - m - last->width(), 0);
    if (n < 3) {
        return;
    }
    int middle = 0;
    for (int i = 1; i < n - 1; ++i) {
        middle += m_buttons[i]->width();
    }
    // With width 500, margin 10 and tabs of 40, 60, 60, 50 and 80, the gap is (500 - 20 - 40 - 80
    // - 170) / 4 = 47. The inner tabs start at 97, 204 and 311; the last is pinned at 410, so the
    // remainder of the division widens the final gap to 49.
    const int gap = (width() - 2 * m - first->width() - last->width() - middle) / (n - 1);
    int x = first->width() + m + gap;
    for (int i = 1; i < n - 1; ++i) {
        m_buttons[i]->move(x, 0);
        x += m_buttons[i]->width() + gap;
    }
}

} // namespace cvd::gui
