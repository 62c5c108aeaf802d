#pragma once

#include <QObject>
#include <QVariantList>

#include <functional>

namespace cvd::gui {

// The stand-in of one of the program's objects in the web helper's channel: a class made at run
// time with the object's slots, each call handed on with its arguments.
class RelayObject : public QObject
{
public:
    using Call = std::function<void(const QString& slot, const QVariantList& args)>;

    // Signatures such as "onGrFinish(QString)"; only those whose parameters are QString, int,
    // bool or double become slots.
    RelayObject(const QStringList& signatures, Call call, QObject* parent);
    ~RelayObject() override;

    static bool isRelayableSignature(const QString& signature);

    const QMetaObject* metaObject() const override;
    int qt_metacall(QMetaObject::Call call, int id, void** args) override;

private:
    QMetaObject* m_meta;
    Call m_call;
};

} // namespace cvd::gui
