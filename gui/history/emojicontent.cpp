/*
 * Stacks the emoji sections in one column and moves a keyboard position, a section key and a cell,
 * through them as if they were one grid. Arrow keys go through step(), which works out the target,
 * to moveTo(), which stores it, moves the ring and announces it. The position survives loss of
 * focus, while the ring shows only with it. Picks by mouse and by keyboard both leave through the
 * section's own signal.
 */
#include "gui/history/emojicontent.h"

#include "gui/emoji/recentemoji.h"
#include "gui/history/emojicollectionwidget.h"

#include <QAccessible>
#include <QKeyEvent>

#include <array>

namespace cvd::gui {

EmojiContent::EmojiContent(QWidget* parent)
    : CVWidget(parent)
{
    const std::array<const char*, 8> titles{
        QT_TR_NOOP("Recently used"), QT_TR_NOOP("People"), QT_TR_NOOP("Nature"),  QT_TR_NOOP("Food"),
        QT_TR_NOOP("Activity"),      QT_TR_NOOP("Travel"), QT_TR_NOOP("Objects"), QT_TR_NOOP("Symbols")};
    int y = 0;
    // Keys start at -1 for the recently used emoji, hence the titles' index of key + 1. Every key
    // needs a list, as the pointer is dereferenced unchecked.
    for (int key = -1; key <= 6; ++key) {
        const QList<EmojiPtr>* emojis = emojiListForSection(key);
        auto* section = new EmojiCollectionWidget(this, *emojis, tr(titles[std::size_t(key + 1)]));
        section->move(0, y);
        y += section->height();
        connect(section, &EmojiCollectionWidget::emojiSelected, this, &EmojiContent::emojiSelected);
        m_sections.insert(key, section);
    }
    setFixedSize(EmojiCollectionWidget::Columns * EmojiCollectionWidget::cellSize(), y);
    // Reached by Tab; a click on an emoji leaves the focus in the composer.
    setFocusPolicy(Qt::TabFocus);
}

QList<int> EmojiContent::filledSections() const
{
    QList<int> keys;
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it) {
        // Empty sections are left out, so the arrows jump over them. step() takes neighbours in
        // this list for neighbours on screen.
        if (it.value()->emojiCount() > 0) {
            keys.append(it.key());
        }
    }
    return keys;
}

void EmojiContent::moveTo(int section, int cell)
{
    for (auto it = m_sections.cbegin(); it != m_sections.cend(); ++it) {
        // Every section is visited, so that at most one cell is ringed in the whole column.
        it.value()->setFocusedCell(it.key() == section && hasFocus() ? cell : -1);
    }
    m_currentSection = section;
    m_currentCell = cell;
    EmojiCollectionWidget* shown = m_sections.value(section);
    if (shown == nullptr || cell < 0) {
        return;
    }
    const QRect rect = shown->cellRect(cell);
    // The cell's rectangle is moved from the section's coordinates to this widget's.
    emit cellFocused(rect.translated(shown->pos()));
    if (hasFocus()) {
        // The focus is in this widget, not the section, so the cell must be announced explicitly,
        // as a child of the section.
        QAccessibleEvent focus(shown, QAccessible::Focus);
        focus.setChild(cell);
        QAccessible::updateAccessibility(&focus);
    }
}

bool EmojiContent::step(int key)
{
    const QList<int> filled = filledSections();
    const qsizetype at = filled.indexOf(m_currentSection);
    // There is no position yet, or its section is empty.
    if (at < 0) {
        return false;
    }
    constexpr int columns = EmojiCollectionWidget::Columns;
    const int count = m_sections.value(m_currentSection)->emojiCount();
    const int cell = m_currentCell;
    const int column = cell % columns;
    const auto countOf = [this](int section) { return m_sections.value(section)->emojiCount(); };
    switch (key) {
    case Qt::Key_Right:
        if (cell + 1 < count) {
            moveTo(m_currentSection, cell + 1);
        } else if (at + 1 < filled.size()) {
            moveTo(filled[at + 1], 0);
        } else {
            return false;
        }
        return true;
    case Qt::Key_Left:
        if (cell > 0) {
            moveTo(m_currentSection, cell - 1);
        } else if (at > 0) {
            moveTo(filled[at - 1], countOf(filled[at - 1]) - 1);
        } else {
            return false;
        }
        return true;
    case Qt::Key_Down:
        // With 10 emoji, Down from cell 1 goes to 8. From cell 5 it would reach 12, past the end,
        // so it goes to 9; from the last row it enters the next section in the same column, or at
        // its last emoji if that is shorter.
        if (cell + columns < count) {
            moveTo(m_currentSection, cell + columns);
        } else if (cell / columns < (count - 1) / columns) {
            // Below is the shorter last row.
            moveTo(m_currentSection, count - 1);
        } else if (at + 1 < filled.size()) {
            moveTo(filled[at + 1], qMin(column, countOf(filled[at + 1]) - 1));
        } else {
            return false;
        }
        return true;
    case Qt::Key_Up:
        if (cell >= columns) {
            moveTo(m_currentSection, cell - columns);
        } else if (at > 0) {
            const int above = countOf(filled[at - 1]);
            // Aims at the same column in the last row above: with 10 emoji there, column 1 gives 7
            // + 1 = 8, while column 5 gives 12 and is cut to 9.
            moveTo(filled[at - 1], qMin(((above - 1) / columns) * columns + column, above - 1));
        } else {
            return false;
        }
        return true;
    default:
        return false;
    }
}

void EmojiContent::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        step(event->key());
        // Accepted even when step() could not move, so an arrow at either end does not go on to
        // the parent.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (EmojiCollectionWidget* section = m_sections.value(m_currentSection);
            section != nullptr && m_currentCell >= 0 && m_currentCell < section->emojiCount()) {
            section->pick(m_currentCell);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    CVWidget::keyPressEvent(event);
}

void EmojiContent::focusInEvent(QFocusEvent* event)
{
    CVWidget::focusInEvent(event);
    const EmojiCollectionWidget* section = m_sections.value(m_currentSection);
    // The remembered cell is used again if it still exists; otherwise the first emoji of the first
    // filled section, or no position when all are empty.
    if (section == nullptr || m_currentCell < 0 || m_currentCell >= section->emojiCount()) {
        const QList<int> filled = filledSections();
        moveTo(filled.isEmpty() ? NoSection : filled.first(), filled.isEmpty() ? -1 : 0);
        return;
    }
    // Not redundant: focus loss removed the ring, and this call draws it again and announces the
    // cell.
    moveTo(m_currentSection, m_currentCell);
}

void EmojiContent::focusOutEvent(QFocusEvent* event)
{
    CVWidget::focusOutEvent(event);
    for (EmojiCollectionWidget* section : std::as_const(m_sections)) {
        // Clears the rings only; the stored position stays for the next focus.
        section->setFocusedCell(-1);
    }
}

} // namespace cvd::gui
