#pragma once

#include "core/loglevel.h"
#include "gui/widgets/cvanimatedwidget.h"

#include <QRect>

namespace cvd::base {
class CVOrganization;
}

namespace cvd::gui {

class FlatButton;
class IconButton;
class Label;
class StartupScreen;
class StyleFont;

// The frame every sign-in page shares: a logo, a title and a subtitle above the page's own
// content, a Done button under it and a back button in the corner, kept centred as one group.
// Done and Enter ask canProceed() and then proceed(); setBusy() blocks the page during a request.
class StartupPage : public CVAnimatedWidget
{
    Q_OBJECT

public:
    enum Flag
    {
        NoLogo = 1,
        NoDoneButton = 2,
        NoBackButton = 4,
        NoTopMargin = 8,
    };

    static constexpr int UnlimitedWidth = 0xFFFFFF;

    StartupPage(QWidget* parent, int flags, int contentWidth);

    int flags() const { return m_flags; }
    virtual void prepare();
    // The screen moves on to another page; what the page still waits for is of no use.
    virtual void leave() {}
    virtual bool isDisposable() const { return false; }

    void setTitle(const QString& text, const StyleFont& font);
    void setSubtitle(const QString& text);
    void setLogoVisible(bool visible);
    void setBackVisible(bool visible);
    void setDoneActive(bool active);
    void setOrganization(const base::CVOrganization* organization);
    void setBusy(bool busy);
    StartupScreen* startupScreen() const;

    QRect contentRect() const { return m_contentRect; }
    int topHeight() const;
    int bottomHeight() const;
    int availableHeight() const { return height() - topHeight() - bottomHeight(); }
    int sideSpace() const;

    FlatButton* doneButton() const { return m_done; }
    IconButton* backButton() const { return m_back; }
    Label* titleLabel() const { return m_title; }
    Label* subtitleLabel() const { return m_subtitle; }

    void relayout();

    // A failed request's log line, without a category: the request and the text.
    static void logFailure(const char* request, const QString& text, LogLevel level = LogLevel::Error,
                           quint8 verbosity = 0);
    // A notice, or an error notice, in the main window; both are logged.
    static void showMessage(const QString& text);
    static void showErrorMessage(const QString& text);

protected:
    virtual int contentHeight() const = 0;
    virtual void layoutContent() = 0;
    virtual void back() = 0;
    virtual bool canProceed() = 0;
    virtual void proceed() = 0;

    void showChildren() override;
    void onAnimationFinished(int kind) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // The Done button's protocol, also for pages with buttons of their own.
    void submit();

private:
    int margin() const;
    QSize logoSize() const;

    int m_flags;
    int m_contentWidth;
    QRect m_contentRect;
    QRect m_logoRect;
    const base::CVOrganization* m_organization = nullptr;
    Label* m_title;
    Label* m_subtitle;
    IconButton* m_back;
    FlatButton* m_done;
};

} // namespace cvd::gui
