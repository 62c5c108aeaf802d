#include "gui/web/helper/relayobject.h"

#include <QMetaMethod>
#include <QRegularExpression>
#include <QtCore/private/qmetaobjectbuilder_p.h>

#include <cstdlib>

namespace cvd::gui {

RelayObject::RelayObject(const QStringList& signatures, Call call, QObject* parent)
    : QObject(parent)
    , m_call(std::move(call))
{
    QMetaObjectBuilder builder;
    builder.setClassName("RelayObject");
    builder.setSuperClass(&QObject::staticMetaObject);
    for (const QString& signature : signatures) {
        if (isRelayableSignature(signature)) {
            builder.addSlot(signature.toLatin1());
        }
    }
    m_meta = builder.toMetaObject();
}

RelayObject::~RelayObject()
{
    std::free(m_meta);
}

bool RelayObject::isRelayableSignature(const QString& signature)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z_][A-Za-z0-9_]*\\(((QString|int|bool|double)(,(QString|int|bool|double))*)?\\)$"));
    return signature.size() <= 256 && pattern.match(signature).hasMatch();
}

const QMetaObject* RelayObject::metaObject() const
{
    return m_meta;
}

int RelayObject::qt_metacall(QMetaObject::Call call, int id, void** args)
{
    id = QObject::qt_metacall(call, id, args);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod) {
        return id;
    }
    const int own = m_meta->methodCount() - m_meta->methodOffset();
    if (id < own) {
        const QMetaMethod method = m_meta->method(m_meta->methodOffset() + id);
        QVariantList values;
        for (int i = 0; i < method.parameterCount(); ++i) {
            values.append(QVariant(method.parameterMetaType(i), args[i + 1]));
        }
        m_call(QString::fromLatin1(method.name()), values);
    }
    return id - own;
}

} // namespace cvd::gui
