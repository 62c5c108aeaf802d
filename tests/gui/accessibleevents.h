#pragma once

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QString>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// The accessibility events the program sends while one lives, recorded as a bridge to a screen
// reader would get them: offscreen no bridge asks for them, so this one stands in.
class AccessibleEvents
{
public:
    struct Sent
    {
        QAccessible::Event type;
        QObject* object;
        int child;
        QString name;
    };

    AccessibleEvents()
    {
        sent().clear();
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
        QAccessible::installUpdateHandler(record);
    }
    ~AccessibleEvents()
    {
        QAccessible::installUpdateHandler(nullptr);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(false);
    }
    AccessibleEvents(const AccessibleEvents&) = delete;
    AccessibleEvents& operator=(const AccessibleEvents&) = delete;

    QList<Sent> of(QAccessible::Event type) const
    {
        QList<Sent> found;
        for (const Sent& e : sent()) {
            if (e.type == type) {
                found.append(e);
            }
        }
        return found;
    }

private:
    static QList<Sent>& sent()
    {
        static QList<Sent> events;
        return events;
    }

    static void record(QAccessibleEvent* event)
    {
        QAccessibleInterface* a = event->accessibleInterface();
        sent().append({event->type(), event->object(), event->child(),
                       a != nullptr ? a->text(QAccessible::Name) : QString()});
    }
};
