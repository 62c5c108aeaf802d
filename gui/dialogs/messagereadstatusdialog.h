#pragma once

#include "base/objects/peerid.h"
#include "core/asyncop.h"
#include "gui/widgets/contextdialog.h"

class QSortFilterProxyModel;

namespace cvd {
class ModelMessageReadStatus;
}

namespace cvd::base {
class HistoryMessage;
}

namespace cvd::gui {

class ListView;
class ReadByDelegate;

// Who has read a message of a group chat, in the order of their names. It asks the server once
// it shows; a click on a known reader opens the reader's profile where the program has one.
class MessageReadStatusDialog : public ContextDialog
{
    Q_OBJECT

public:
    explicit MessageReadStatusDialog(base::HistoryMessage* message);
    ~MessageReadStatusDialog() override;

    ListView* listView() const { return m_view; }
    QSortFilterProxyModel* readers() const { return m_sorted; }

    void onShown() override;
    int contentHeight() const override;
    void layoutContent() override;

private:
    void onReaders(const QList<qint64>& readers);
    void onFailed();
    void onClicked(const QModelIndex& index);

    base::PeerId m_peer;
    qint32 m_messageId;
    ModelMessageReadStatus* m_model;
    QSortFilterProxyModel* m_sorted;
    ListView* m_view;
    ReadByDelegate* m_delegate;
    AsyncOp m_request;
};

} // namespace cvd::gui
