#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/searchablelist.h"

#include <QSet>

namespace cvd::base {
class Context;
}

namespace cvd::gui {

struct ActionSpec;
class UserDelegate;

// The searchable list of people: a click announces the user's peer or, in selection mode, toggles
// the user in a selection the row delegate draws; the rows' button clicks are relayed.
class UsersList : public SearchableList
{
    Q_OBJECT

public:
    enum Option : int
    {
        ShowSearch = 0x1,
        ShowRoles = 0x2,
        Selectable = 0x4,
    };

    UsersList(QAbstractItemModel* model, int options, QWidget* parent, base::Context* context);

    void setSelectionEnabled(bool enabled) { m_selectionEnabled = enabled; }
    void clearSelection();
    // Neither emits a signal nor repaints; false when nothing changed.
    bool addToSelection(qint64 id);
    bool removeFromSelection(qint64 id);
    const QSet<qint64>& selection() const { return m_selection; }
    void setRowAction(const ActionSpec& action);
    UserDelegate* delegate() const { return m_delegate; }

signals:
    void selectionChanged();
    void actionClicked(const QModelIndex& index);
    void peerClicked(const cvd::base::PeerId& peer);

public slots:
    void onItemClicked(const QModelIndex& index) override;

private:
    int m_options;
    bool m_selectionEnabled;
    UserDelegate* m_delegate;
    QSet<qint64> m_selection;
    // The view reports a click after the row's button took it.
    bool m_actionTookClick = false;
};

} // namespace cvd::gui
