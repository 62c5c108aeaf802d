#pragma once

#include "base/objects/peerid.h"
#include "gui/widgets/contextdialog.h"

#include <QList>
#include <QSharedPointer>

namespace cvd::net {
class FileReader;
}

namespace cvd::gui {

class Label;
class MenuToolBox;

// Asks how the files added to a chat go: as photos, as plain files or as one of the meeting
// document kinds; the choice sends them all to the peer.
class AttachmentTypesDialog : public ContextDialog
{
    Q_OBJECT

public:
    enum Type
    {
        Photos = 0,
        Files = 1,
        MeetingMinutes = 2,
        MeetingPresentation = 3,
        Kpi = 4,
        Report = 5,
    };

    AttachmentTypesDialog(base::Context* context, const base::PeerId& peer,
                          const QList<QSharedPointer<net::FileReader>>& uploads);

    MenuToolBox* menu() const { return m_menu; }

    void onShown() override;
    int contentWidth() const override;
    int contentHeight() const override;
    void layoutContent() override;

public slots:
    void onTypeSelected(int type);

private:
    base::PeerId m_peer;
    QList<QSharedPointer<net::FileReader>> m_uploads;
    Label* m_caption;
    MenuToolBox* m_menu;
};

} // namespace cvd::gui
