#pragma once

#include "gui/profile/peersection.h"

#include <QList>
#include <QSharedPointer>

#include <functional>

namespace cvd::gui {

class BasePeerButtonsSectionItem;

// A column of buttons and checkboxes acting on the peer; the owner gives each its action and the
// conditions under which it shows and is ticked, evaluated again on every setPeer.
class PeerButtonsSection : public PeerSection
{
    Q_OBJECT

public:
    using Condition = std::function<bool(const base::CVPeerData*)>;

    PeerButtonsSection(const QString& title, int titleIndent, int contentIndent, QWidget* parent);
    ~PeerButtonsSection() override;

    void addCheckbox(const QString& text, std::function<void()> onClick, Condition isVisible,
                     Condition isChecked);
    void addButton(const QString& text, std::function<void()> onClick, Condition isVisible,
                   const StyleColor& color);
    void addIconButton(std::function<void()> onClick, Condition isVisible, const StylePixmap& icon,
                       const QString& text, int size, const StyleColor& color, quint32 flags,
                       const StyleColor& hoverColor);

    const QList<QSharedPointer<BasePeerButtonsSectionItem>>& items() const { return m_items; }
    bool isEmpty() const override;

protected:
    void applyPeer(base::CVPeerData* peer) override;
    QSize layoutBody(int width, int left, int top) override;

private:
    QList<QSharedPointer<BasePeerButtonsSectionItem>> m_items;
};

} // namespace cvd::gui
