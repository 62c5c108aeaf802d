#pragma once

#include "gui/widgets/menutoolbox.h"

namespace cvd::base {
class CVPeerData;
}

namespace cvd::gui {

// The pop-up of the title bar's conference button: the kinds of conference call the user may
// start in the chat, reported by id. Escape closes it while it shows, wherever the focus is in
// its window.
class ConferenceCallsMenu : public MenuToolBox
{
    Q_OBJECT

public:
    enum Item
    {
        VideoConference = 0,
        AudioConference = 1,
        Broadcasting = 2,
    };

    explicit ConferenceCallsMenu(QWidget* parent);

    // The conference items for a chat the user may start conferences in, the broadcast for its
    // creator only; none for any other peer or null.
    void setPeer(const base::CVPeerData* peer);

signals:
    // Escape closed the menu.
    void escaped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace cvd::gui
