#pragma once

#include "gui/screens/pages/mainscreenpage.h"
#include "gui/screens/pages/pageaction.h"

#include <QList>

namespace cvd::gui {

class IconButton;
class SearchField;

// A page with a header strip: from right to left the lock button (while a local passcode is
// set), the actions button (while the page has actions) and the search line, which is the page's
// focus proxy.
class MainScreenPageWithSearch : public MainScreenPage
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 55;
    static constexpr int ActionsMenuWidth = 210;

    MainScreenPageWithSearch(MainScreen* screen, base::Context* context = nullptr);

    void initialize() override;
    void relayout() override;
    QRect contentRect() const override;
    virtual QRect headerRect() const;

    void addAction(const QString& text, const StylePixmap& icon, std::function<void()> callback);
    void clearActions();
    const QList<PageAction>& actions() const { return m_actions; }
    QString searchText() const;
    void clearSearch();
    void setSearchPlaceholder(const QString& text);
    void setSearchEnabled(bool enabled);
    void setSearchVisible(bool visible);
    void setClearButtonAlwaysVisible(bool always);

    SearchField* searchField() const { return m_searchField; }
    IconButton* actionsButton() const { return m_actionsButton; }
    IconButton* lockButton() const { return m_lockButton; }

protected:
    virtual void onSearchTextChanged(const QString&) {}
    virtual void onSearchCleared() {}
    virtual void onSearchFocused() {}

private:
    void layoutHeader();
    void onPasscodeChanged();

    QList<PageAction> m_actions;
    SearchField* m_searchField;
    IconButton* m_actionsButton;
    IconButton* m_lockButton;
};

} // namespace cvd::gui
