#pragma once

#include "gui/widgets/cvwidget.h"
#include "rpc/rpcsender.h"

#include <functional>

namespace cvd::gui {

class LineInput;
class StartupEmailPage;

// One of the e-mail page's forms; it sends its own request and calls the page's continuation
// on success. Destroying it cancels its request.
class StartupEmailPageContent : public CVWidget, public rpc::RpcSender
{
    Q_OBJECT

public:
    StartupEmailPageContent(StartupEmailPage* page, QWidget* parent);

    virtual void reset() = 0;
    virtual void clearErrors() = 0;
    virtual int contentHeight() const = 0;
    virtual bool isValid() const = 0;
    virtual void submit(std::function<void()> onDone) = 0;
    virtual void layoutContent() = 0;

protected:
    StartupEmailPage* page() const { return m_page; }
    int spacing() const { return m_spacing; }
    // An input of the e-mail forms: mandatory, unlimited, re-validating the page as it changes.
    LineInput* makeInput(const QString& title);
    LineInput* makeEmailInput();
    LineInput* makePasswordInput(const QString& title);

    void resizeEvent(QResizeEvent* event) override;

private:
    StartupEmailPage* m_page;
    int m_spacing;
};

} // namespace cvd::gui
