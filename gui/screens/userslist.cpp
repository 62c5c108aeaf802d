/*
 * Turns clicks on rows of people into either a peer signal or a change to a set of selected ids.
 * The list and its row delegate share that set: the delegate holds a pointer to it, and the click
 * handler edits it. A button click sets a flag through the delegate's signal, and the row click
 * that follows consumes it.
 */
#include "gui/screens/userslist.h"

#include "base/context/context.h"
#include "base/objects/cvuser.h"
#include "gui/delegates/userdelegate.h"
#include "gui/widgets/listview.h"
#include "gui/widgets/scaledpx.h"
#include "models/modelusers.h"
#include "search/isearchable.h"

namespace cvd::gui {

namespace {

search::ISearchable* sharedUsersSearch(base::Context* context)
{
    if (context == nullptr) {
        return nullptr;
    }
    return dynamic_cast<search::ISearchable*>(context->models().usersSearch.get());
}

} // namespace

UsersList::UsersList(QAbstractItemModel* model, int options, QWidget* parent, base::Context* context)
    : SearchableList(sharedUsersSearch(context), px(55), parent)
    , m_options(options)
    , m_selectionEnabled(options & Selectable)
    , m_delegate(new UserDelegate(options & Selectable, options & ShowRoles, this))
{
    m_delegate->setSelection(&m_selection);
    connect(m_delegate, &AbstractActionDelegate::actionClicked, this, [this](const QModelIndex& index) {
        m_actionTookClick = true;
        emit actionClicked(index);
    });
    setModel(model);
    setItemDelegate(m_delegate);
    setSearchVisible(options & ShowSearch);
    setEmptyText(tr("No users found"));
}

void UsersList::clearSelection()
{
    m_selection.clear();
    updateView();
    emit selectionChanged();
}

bool UsersList::addToSelection(qint64 id)
{
    if (m_selection.contains(id)) {
        return false;
    }
    m_selection.insert(id);
    return true;
}

bool UsersList::removeFromSelection(qint64 id)
{
    return m_selection.remove(id);
}

void UsersList::setRowAction(const ActionSpec& action)
{
    m_delegate->setAction(action);
}

void UsersList::onItemClicked(const QModelIndex& index)
{
    // Read and cleared before any early return, so a button click can't swallow a later, unrelated
    // row click.
    const bool buttonClick = std::exchange(m_actionTookClick, false);
    if (!listView()->testAttribute(Qt::WA_UnderMouse) || !index.isValid() || index.model() == nullptr) {
        return;
    }
    if (buttonClick || m_delegate->pressedIndex().isValid()) {
        return;
    }
    if (m_options & Selectable) {
        // With selection switched off, a selectable list ignores the click; it doesn't fall back
        // to announcing the peer.
        if (!m_selectionEnabled || !(index.model()->flags(index) & Qt::ItemIsSelectable)) {
            return;
        }
        const qint64 id = index.data(ModelUsers::UserIdRole).toLongLong();
        // Toggles: remove() returns false when the id was absent, and then it is inserted.
        if (!m_selection.remove(id)) {
            m_selection.insert(id);
        }
        emit selectionChanged();
        updateView();
        return;
    }
    // The role carries an untyped pointer, so the model must store exactly a CVUser pointer there;
    // null announces nothing.
    if (auto* user = static_cast<base::CVUser*>(index.data(ModelUsers::UserRole).value<void*>())) {
        emit peerClicked(user->peerId());
    }
}

} // namespace cvd::gui
