#pragma once

#include "gui/widgets/cvanimatedwidget.h"

#include <QModelIndex>
#include <QPointer>
#include <QTimer>

class QAbstractItemDelegate;
class QSortFilterProxyModel;

namespace cvd {
class ModelBotCommands;
class ModelConversationMembers;
namespace base {
class CVPeerData;
}
} // namespace cvd

namespace cvd::gui {

class AliasDelegate;
class BotCommandDelegate;
class ListView;

// The list above the composer that completes a bot command in a chat with a bot or a member's
// alias in a group chat, filtered by the token that ends at the text cursor.
class AutocompleteList : public CVAnimatedWidget
{
    Q_OBJECT

public:
    enum TextType
    {
        Nothing = 0,
        Commands = 1,
        Members = 2,
    };
    Q_ENUM(TextType)

    AutocompleteList(QWidget* watched, QWidget* parent);
    ~AutocompleteList() override;

    void setPeer(base::CVPeerData* peer);
    void clearPeer();
    void setFilter(const QString& token, TextType type);
    bool isEmpty() const;
    ListView* list() const { return m_list; }
    QSortFilterProxyModel* proxy() const { return m_proxy; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void heightChanged();
    void selected(const QString& text, cvd::gui::AutocompleteList::TextType textType);

public slots:
    void onListItemClicked(const QModelIndex& index);
    void updateVisibility();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int sourceRole() const;

    QPointer<QWidget> m_watched;
    TextType m_type = Nothing;
    QString m_filterText;
    QSortFilterProxyModel* m_proxy;
    ModelBotCommands* m_commands;
    BotCommandDelegate* m_commandDelegate;
    ModelConversationMembers* m_members;
    AliasDelegate* m_aliasDelegate;
    ListView* m_list;
    QTimer* m_visibilityTimer;
    bool m_filtering = false;
};

} // namespace cvd::gui
