#pragma once

#include "base/context/contextmember.h"
#include "gui/style/stylecolor.h"
#include "gui/widgets/contextmenu.h"
#include "gui/widgets/cvwidget.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <functional>

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

class BaseSection;
class ContextMenu;
class FlatButton;
class IconButton;
class Label;
class PeerButtonsSection;
class ProfileView;
class TextButton;

// The scrolling body of a profile: avatar, name, status line and up to two action buttons over a
// column of sections. The base owns the "SETTINGS" and "SHARED FILES AND MEDIA" sections, the
// avatar's photo actions and the actions menu; a subclass per peer kind adds the rest.
class ProfileContent : public CVWidget, public base::ContextMember
{
    Q_OBJECT

public:
    static constexpr quint32 EveryChange = 0x1FFFFFF;

    ProfileContent(ProfileView* view, int titleIndent, int contentIndent);
    ~ProfileContent() override;

    void setPeer(base::CVPeerData* peer);
    base::CVPeerData* peer() const { return m_peer; }
    void updatePeer(quint32 flags);
    // Width or height 0 take the parent's.
    void relayout(int width, int height);
    void refreshStatus();
    void showActionsMenu();

    virtual void loadFullInfo() = 0;

    Label* nameLabel() const { return m_nameLabel; }
    IconButton* qrButton() const { return m_qrButton; }
    TextButton* statusButton() const { return m_statusButton; }
    FlatButton* primaryButton() const { return m_primaryButton; }
    FlatButton* secondaryButton() const { return m_secondaryButton; }
    PeerButtonsSection* settingsSection() const { return m_settingsSection; }
    PeerButtonsSection* mediaSection() const { return m_mediaSection; }
    const QList<BaseSection*>& sections() const { return m_sections; }
    QRect avatarRect() const { return m_avatarRect; }
    // The menu the last showActionsMenu popped up; null once it closed.
    ContextMenu* actionsMenu() const { return m_actionsMenu; }

    void onPeerInfoUpdated(quint64 value) override;

public slots:
    void onClearHistoryConfirmed();
    void onDeleteConversationConfirmed();

protected:
    virtual void bindPeer(base::CVPeerData* peer) = 0;
    virtual void refresh(quint32 flags) = 0;
    virtual void fillActionsMenu(ContextMenu* menu);
    virtual void deleteConversation();

    void addSection(BaseSection* section);
    // A section the kind keeps out of the column whatever it holds; the next relayout applies it.
    void setSectionShown(BaseSection* section, bool shown);
    void setPrimaryAction(std::function<void()> action, const QString& text);
    void setSecondaryAction(std::function<void()> action, const QString& text);
    void setStatusAction(std::function<void()> action);
    // A yes/no question shown in the dialog layer; the answer yes runs the action.
    void confirm(const QString& question, std::function<void()> action);
    int titleIndent() const { return m_titleIndent; }
    int contentIndent() const { return m_contentIndent; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool insideAvatar(const QPoint& pos) const;
    bool mayEditPhoto() const;
    void deletePhoto();
    void toggleNotifications();
    void setButtonAction(FlatButton* button, std::function<void()>& slot, std::function<void()> action,
                         const QString& text);

    base::CVPeerData* m_peer = nullptr;
    int m_titleIndent;
    int m_contentIndent;
    QRect m_avatarRect;
    Label* m_nameLabel;
    IconButton* m_qrButton;
    TextButton* m_statusButton;
    FlatButton* m_primaryButton;
    FlatButton* m_secondaryButton;
    PeerButtonsSection* m_settingsSection;
    PeerButtonsSection* m_mediaSection;
    QList<BaseSection*> m_sections;
    QSet<BaseSection*> m_withheld;
    QString m_statusText;
    StyleColor m_statusColor;
    std::function<void()> m_primaryAction;
    std::function<void()> m_secondaryAction;
    std::function<void()> m_statusAction;
    QPointer<ContextMenu> m_actionsMenu;
};

} // namespace cvd::gui
