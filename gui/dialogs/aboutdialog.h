#pragma once

#include "gui/widgets/dialog.h"

#include <QString>

#include <functional>

namespace cvd::gui {

class Label;
class ProgressBar;
class TextButton;

// The about box: the logo, the program's name and version, the licence notes and an update button
// that follows the updater. The updater stays outside: the dialog reads it through a status
// function and asks it through its two signals.
class AboutDialog : public Dialog
{
    Q_OBJECT

public:
    // The updater's states, as its stateChanged reports them.
    enum UpdaterState
    {
        Idle = 0,
        Checking = 1,
        Downloading = 2,
        ReadyToInstall = 3,
        Installing = 4,
        Restarting = 5,
        Failed = 6,
    };

    struct UpdaterStatus
    {
        int state = Idle;
        qint64 bytesLoaded = 0;
        qint64 bytesTotal = 0;
        QString newVersion;
        // False when this build has no update feed.
        bool checksUpdates = true;
    };
    using StatusSource = std::function<UpdaterStatus()>;

    // An empty terms address leaves "Terms of Use" out, an empty change-log address "Changelog".
    AboutDialog(StatusSource status, const QString& termsUrl, const QString& changelogUrl = QString());

    TextButton* updateButton() const { return m_update; }
    ProgressBar* progressBar() const { return m_progress; }
    TextButton* changelogButton() const { return m_changelog; }
    TextButton* termsButton() const { return m_terms; }
    Label* nameLabel() const { return m_name; }
    Label* versionLabel() const { return m_version; }
    bool checkRequested() const { return m_checkRequested; }

    void onShown() override;
    int minimumContentHeight(int width, int margin) const override;
    void layoutContent() override;
    void paintContent(QPainter& painter) override;

public slots:
    void onUpdaterStateChanged(int state);
    void onUpdaterDownloadProgress(qint64 bytesLoaded, qint64 bytesTotal);
    void onUpdateClicked();

signals:
    void requestUpdateCheck();
    void requestUpdateInstall();

private:
    QSize logoSize() const;
    QList<QWidget*> rowsBelowLogo() const;

    StatusSource m_status;
    bool m_checkRequested = false;
    int m_state = Idle;
    Label* m_name;
    Label* m_version;
    TextButton* m_update;
    ProgressBar* m_progress;
    TextButton* m_changelog = nullptr;
    TextButton* m_terms = nullptr;
    Label* m_licence;
};

} // namespace cvd::gui
