#pragma once

#include "gui/style/iconslot.h"

#include <QAbstractItemDelegate>
#include <QList>

namespace cvd::gui {

class StylePixmap;

// A participant of a running conference on the dark call window, as a list row or a tile:
// avatar with the speaking ring, name, creator mark and the media-state icons.
class CallParticipantDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit CallParticipantDelegate(QObject* parent);

    void setListLayout(bool on) { m_listLayout = on; }
    void setModeratedSpeaking(bool on) { m_moderatedSpeaking = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The slots of the icons a row shows, in order.
    QList<IconSlot> stateIcons(const QModelIndex& index) const;

private:
    int m_iconSpacing;
    bool m_listLayout = true;
    bool m_moderatedSpeaking = false;
};

} // namespace cvd::gui
