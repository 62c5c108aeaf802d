#include "platform/linux/registrystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace cvd::platform {

namespace {

const QString StringType = QStringLiteral("string");
const QString Number32Type = QStringLiteral("number32");

QJsonObject valueToJson(const QString& name, const RegistryStore::Value& value)
{
    QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("size"), value.size}};
    if (value.type == RegistryStore::ValueType::String) {
        object.insert(QStringLiteral("type"), StringType);
        object.insert(QStringLiteral("text"), value.text);
    } else {
        object.insert(QStringLiteral("type"), Number32Type);
        object.insert(QStringLiteral("number"), qint64(value.number));
    }
    return object;
}

bool valueFromJson(const QJsonObject& object, RegistryStore::Value* value)
{
    const QString type = object.value(QStringLiteral("type")).toString();
    if (type == StringType) {
        value->type = RegistryStore::ValueType::String;
        value->text = object.value(QStringLiteral("text")).toString();
    } else if (type == Number32Type) {
        value->type = RegistryStore::ValueType::Number32;
        value->number = quint32(object.value(QStringLiteral("number")).toInteger());
    } else {
        return false;
    }
    value->size = object.value(QStringLiteral("size")).toInt();
    return true;
}

} // namespace

RegistryStore::Value RegistryStore::Value::string(const QString& text)
{
    return Value{ValueType::String, text, 0, int((text.size() + 1) * 2)};
}

RegistryStore::Value RegistryStore::Value::number32(quint32 number)
{
    return Value{ValueType::Number32, QString(), number, 4};
}

RegistryStore::RegistryStore(const QString& filePath, const QStringList& providedKeys)
    : m_filePath(filePath)
    , m_providedKeys(providedKeys)
{}

QString RegistryStore::normalized(const QString& path)
{
    QString result = path;
    while (result.endsWith(QLatin1Char('\\'))) {
        result.chop(1);
    }
    return result;
}

long RegistryStore::loadLocked() const
{
    if (m_loaded) {
        return Success;
    }
    QHash<QString, Key> keys;
    for (const QString& provided : m_providedKeys) {
        const QString path = normalized(provided);
        keys.insert(path.toLower(), Key{path, {}});
    }
    QFile file(m_filePath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            return AccessDenied;
        }
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isObject()) {
            return BadDatabase;
        }
        const QJsonArray array = document.object().value(QStringLiteral("keys")).toArray();
        for (const QJsonValue& entry : array) {
            const QJsonObject keyObject = entry.toObject();
            Key key{normalized(keyObject.value(QStringLiteral("path")).toString()), {}};
            if (key.path.isEmpty()) {
                return BadDatabase;
            }
            const QJsonArray values = keyObject.value(QStringLiteral("values")).toArray();
            for (const QJsonValue& item : values) {
                const QJsonObject valueObject = item.toObject();
                const QString name = valueObject.value(QStringLiteral("name")).toString();
                Value value;
                if (!valueFromJson(valueObject, &value)) {
                    return BadDatabase;
                }
                key.values.insert(name.toLower(), {name, value});
            }
            keys.insert(key.path.toLower(), key);
        }
    }
    m_keys = keys;
    m_loaded = true;
    return Success;
}

long RegistryStore::saveLocked() const
{
    QJsonArray array;
    QStringList order = m_keys.keys();
    order.sort();
    for (const QString& lowered : order) {
        const Key& key = m_keys[lowered];
        QJsonArray values;
        for (const auto& [name, value] : key.values) {
            values.append(valueToJson(name, value));
        }
        array.append(QJsonObject{{QStringLiteral("path"), key.path}, {QStringLiteral("values"), values}});
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return AccessDenied;
    }
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("keys"), array}}).toJson());
    return file.commit() ? Success : AccessDenied;
}

long RegistryStore::openKey(const QString& path) const
{
    QMutexLocker locker(&m_mutex);
    if (const long loaded = loadLocked(); loaded != Success) {
        return loaded;
    }
    return m_keys.contains(normalized(path).toLower()) ? Success : FileNotFound;
}

long RegistryStore::createKey(const QString& path)
{
    QMutexLocker locker(&m_mutex);
    if (const long loaded = loadLocked(); loaded != Success) {
        return loaded;
    }
    const QString key = normalized(path);
    if (key.isEmpty()) {
        return FileNotFound;
    }
    if (m_keys.contains(key.toLower())) {
        return Success;
    }
    m_keys.insert(key.toLower(), Key{key, {}});
    if (const long saved = saveLocked(); saved != Success) {
        m_keys.remove(key.toLower());
        return saved;
    }
    m_journal.append(QStringLiteral("create ") + key);
    return Success;
}

long RegistryStore::queryValue(const QString& path, const QString& name, Value* value) const
{
    QMutexLocker locker(&m_mutex);
    if (const long loaded = loadLocked(); loaded != Success) {
        return loaded;
    }
    const auto key = m_keys.constFind(normalized(path).toLower());
    if (key == m_keys.constEnd()) {
        return FileNotFound;
    }
    const auto found = key->values.constFind(name.toLower());
    if (found == key->values.constEnd()) {
        return FileNotFound;
    }
    *value = found->second;
    return Success;
}

long RegistryStore::setValue(const QString& path, const QString& name, const Value& value)
{
    QMutexLocker locker(&m_mutex);
    if (const long loaded = loadLocked(); loaded != Success) {
        return loaded;
    }
    const auto key = m_keys.find(normalized(path).toLower());
    if (key == m_keys.end()) {
        return FileNotFound;
    }
    const auto previous = key->values.value(name.toLower());
    const bool existed = key->values.contains(name.toLower());
    key->values.insert(name.toLower(), {name, value});
    if (const long saved = saveLocked(); saved != Success) {
        if (existed) {
            key->values.insert(name.toLower(), previous);
        } else {
            key->values.remove(name.toLower());
        }
        return saved;
    }
    m_journal.append(QStringLiteral("set %1:%2").arg(key->path, name));
    return Success;
}

long RegistryStore::deleteValue(const QString& path, const QString& name)
{
    QMutexLocker locker(&m_mutex);
    if (const long loaded = loadLocked(); loaded != Success) {
        return loaded;
    }
    const auto key = m_keys.find(normalized(path).toLower());
    if (key == m_keys.end() || !key->values.contains(name.toLower())) {
        return FileNotFound;
    }
    const auto previous = key->values.take(name.toLower());
    if (const long saved = saveLocked(); saved != Success) {
        key->values.insert(name.toLower(), previous);
        return saved;
    }
    m_journal.append(QStringLiteral("delete %1:%2").arg(key->path, name));
    return Success;
}

QStringList RegistryStore::journal() const
{
    QMutexLocker locker(&m_mutex);
    return m_journal;
}

} // namespace cvd::platform
