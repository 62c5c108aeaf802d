/*
 * Holds a column of items, each pairing a widget with an action and its conditions. The add
 * methods create the widget as a child of this section and wrap it in an item; setPeer then leads
 * to applyPeer, which lets each item decide whether it shows. isEmpty and layoutBody read that
 * decision, so they reflect the peer last applied.
 */
#include "gui/profile/peerbuttonssection.h"

#include "gui/profile/buttonitem.h"
#include "gui/profile/checkboxitem.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/checkbox.h"
#include "gui/widgets/iconbutton.h"
#include "gui/widgets/scaledpx.h"
#include "gui/widgets/textbutton.h"

namespace cvd::gui {

PeerButtonsSection::PeerButtonsSection(const QString& title, int titleIndent, int contentIndent,
                                       QWidget* parent)
    : PeerSection(title, titleIndent, contentIndent, parent)
{}

PeerButtonsSection::~PeerButtonsSection() = default;

void PeerButtonsSection::addCheckbox(const QString& text, std::function<void()> onClick, Condition isVisible,
                                     Condition isChecked)
{
    auto* box = new Checkbox(this, text, StyleFont(px(14), 0, 0), px(16));
    // The two equal sizes are the item's spacing above and below and its indent from the left.
    m_items.append(QSharedPointer<CheckboxItem>::create(box, px(5), px(5), std::move(onClick),
                                                        std::move(isVisible), std::move(isChecked)));
}

void PeerButtonsSection::addButton(const QString& text, std::function<void()> onClick, Condition isVisible,
                                   const StyleColor& color)
{
    auto* button = new TextButton(this, text, TextButton::NoHover, color,
                                  guiStyle().color(ColorSlot::LightGreyText), StyleFont(px(14), 0, 0));
    button->setAccessibleName(text);
    m_items.append(QSharedPointer<ButtonItem>::create(button, std::move(onClick), std::move(isVisible)));
}

void PeerButtonsSection::addIconButton(std::function<void()> onClick, Condition isVisible,
                                       const StylePixmap& icon, const QString& text, int size,
                                       const StyleColor& color, quint32 flags, const StyleColor& hoverColor)
{
    auto* button = new IconButton(this, icon, size, color, flags, hoverColor);
    button->setLabel(text, guiStyle().color(ColorSlot::Accent), StyleFont(px(14), 0, 0), px(8));
    button->setAccessibleName(text);
    // The label widens the button, so its size is taken again once the text is set.
    button->adjustSize();
    m_items.append(QSharedPointer<ButtonItem>::create(button, std::move(onClick), std::move(isVisible)));
}

bool PeerButtonsSection::isEmpty() const
{
    // A section whose items are all hidden counts as empty, which makes ProfileContent::relayout
    // hide its title as well.
    return std::none_of(
        m_items.cbegin(), m_items.cend(),
        [](const QSharedPointer<BasePeerButtonsSectionItem>& item) { return item->isShown(); });
}

void PeerButtonsSection::applyPeer(base::CVPeerData* peer)
{
    for (const QSharedPointer<BasePeerButtonsSectionItem>& entry : std::as_const(m_items)) {
        // The extra reference keeps the item alive while its conditions, which are the owner's
        // code, are running.
        const QSharedPointer<BasePeerButtonsSectionItem> held = entry;
        held->updateForPeer(peer);
    }
    // Items may have appeared or vanished, so the column is closed up again.
    layoutForWidth(width());
}

QSize PeerButtonsSection::layoutBody(int width, int left, int top)
{
    int y = top;
    for (const QSharedPointer<BasePeerButtonsSectionItem>& item : std::as_const(m_items)) {
        AbstractButton* widget = item->widget();
        // The indent is taken off the width as well as added to the left edge, so that a long text
        // does not run past the right side.
        widget->setMaxWidth(width - item->indent() - left);
        widget->adjustSize();
        widget->move(left + item->indent(), y + item->spacing());
        // Hidden items are placed too but do not advance y, so the next shown one takes their
        // position. A shown widget 20 high with spacing 5 goes to y + 5 and moves y on by 30.
        if (item->isShown()) {
            y += widget->height() + 2 * item->spacing();
        }
    }
    return QSize(width, y < 1 ? 0 : y);
}

} // namespace cvd::gui
