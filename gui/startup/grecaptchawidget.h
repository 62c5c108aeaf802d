#pragma once

#include "gui/widgets/cvwidget.h"

#include <QSizeF>
#include <QTimer>

namespace cvd::gui {

class RecaptchaChannel;
class WebView;

// An invisible captcha check in an embedded web page: the provider's script renders it, and the
// page's script reports back through a web channel (loaded, a token, an error, an expiry).
class GRecaptchaWidget : public CVWidget
{
    Q_OBJECT

public:
    explicit GRecaptchaWidget(QWidget* parent);
    ~GRecaptchaWidget() override;

    bool isLoaded() const { return m_loaded; }
    void execute();
    void reset();
    // A loaded check starts over; one that never loaded loads its page again.
    void retry();
    QTimer* resetTimer() { return &m_resetTimer; }
    // Null where the web module does not load.
    WebView* view() const { return m_view; }

    // The page's HTML for a site key; empty when the key is not 40 letters, digits, '_' or '-'.
    static QString pageHtml(const QString& siteKey, const QString& scriptBaseUrl);

signals:
    void loaded();
    void error();
    void finished(const QString& token);
    void contentsResized(const QSizeF& size);

public slots:
    void onGrLoaded();
    void onGrFinish(const QString& token);
    void onGrError();
    void onGrExpired();
    void onGrOutsideClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The page of the configured key and script; an error when there is no view or either is
    // refused.
    void load();

    bool m_loaded = false;
    WebView* m_view;
    // What the page's script reaches under the name "grWidget".
    RecaptchaChannel* m_channel;
    QTimer m_resetTimer;
};

} // namespace cvd::gui
