#pragma once

#include <QObject>

#include <functional>

namespace cvd::platform {

// Marks the user's activity (markUserActivity unless told otherwise) on every mouse, key, wheel and
// touch event of the object it filters, so the idle time the system does not give is the program's own.
class UserActivityFilter : public QObject
{
    Q_OBJECT

public:
    explicit UserActivityFilter(QObject* parent = nullptr, std::function<void()> onActivity = {});

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_onActivity;
};

} // namespace cvd::platform
