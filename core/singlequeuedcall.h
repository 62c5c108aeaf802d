#pragma once

#include <QObject>

namespace cvd {

// Turns any number of request() calls within one pass of the event loop into one call of a named
// method of the owner (its Qt parent) on a later pass.
class SingleQueuedCall : public QObject
{
    Q_OBJECT

public:
    // method: the owner's invokable method without arguments; a constant text, not copied.
    SingleQueuedCall(QObject* owner, const char* method);

    void request();
    bool isPending() const { return m_pending; }

private slots:
    void doInvoke();

private:
    bool m_pending = false;
    const char* m_method;
};

} // namespace cvd
