#include "registryhive.h"

#include "appnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {
namespace {

const QLatin1String kFormat("Kestrune class registry");
constexpr int kVersion = 1;
constexpr qint64 kMaxHiveBytes = 64 * 1024 * 1024;

QString Fold(const QString& name) {
    return name.toCaseFolded();
}

QStringList SplitKey(const QString& key) {
    return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QJsonObject ToJson(const CRegistryHive::Node& node) {
    QJsonObject values;
    for (const auto& [fold, nv] : node.values) {
        const QVariant& v = nv.second;
        if (v.typeId() == QMetaType::QString)
            values.insert(nv.first, v.toString());
        else
            values.insert(nv.first, static_cast<qint64>(v.toUInt()));
    }
    QJsonObject keys;
    for (const auto& [fold, child] : node.children)
        keys.insert(child->name, ToJson(*child));
    QJsonObject o;
    if (!values.isEmpty())
        o.insert(QStringLiteral("values"), values);
    if (!keys.isEmpty())
        o.insert(QStringLiteral("keys"), keys);
    return o;
}

bool FromJson(const QJsonObject& o, CRegistryHive::Node& node, QString* why) {
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.key() != QLatin1String("values") && it.key() != QLatin1String("keys")) {
            *why = QStringLiteral("unknown entry \"%1\"").arg(it.key());
            return false;
        }
        if (!it.value().isObject()) {
            *why = QStringLiteral("\"%1\" is not an object").arg(it.key());
            return false;
        }
    }
    const QJsonObject values = o.value(QLatin1String("values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        QVariant v;
        if (it.value().isString()) {
            v = it.value().toString();
        } else if (it.value().isDouble()) {
            const double d = it.value().toDouble();
            if (d < 0 || d > 4294967295.0 || d != static_cast<double>(static_cast<qint64>(d))) {
                *why = QStringLiteral("value \"%1\" is not a 32-bit number").arg(it.key());
                return false;
            }
            v = static_cast<uint>(static_cast<qint64>(d));
        } else {
            *why = QStringLiteral("value \"%1\" is neither text nor a number").arg(it.key());
            return false;
        }
        node.values[Fold(it.key())] = {it.key(), v};
    }
    const QJsonObject keys = o.value(QLatin1String("keys")).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.key().isEmpty() || it.key().contains(QLatin1Char('\\'))) {
            *why = QStringLiteral("bad key name \"%1\"").arg(it.key());
            return false;
        }
        auto child = std::make_unique<CRegistryHive::Node>();
        child->name = it.key();
        if (!FromJson(it.value().toObject(), *child, why))
            return false;
        node.children[Fold(it.key())] = std::move(child);
    }
    return true;
}

void Collect(const CRegistryHive::Node& node, const QString& prefix, QStringList& out) {
    for (const auto& [fold, child] : node.children) {
        const QString path = prefix.isEmpty() ? child->name : prefix + QLatin1Char('\\') + child->name;
        out.append(path);
        Collect(*child, path, out);
    }
}

} // namespace
} // namespace platform

QString CRegistryHive::DefaultPath() {
    const QString env = qEnvironmentVariable("TAVINEL_CLASSES_HIVE");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
           QString::fromUtf16(kOrganization) + QStringLiteral("/classes.json");
}

CRegistryHive::CRegistryHive(const QString& path) : m_strPath(path), m_root(std::make_unique<Node>()) {}

CRegistryHive::~CRegistryHive() = default;

bool CRegistryHive::Load(QString* error) {
    m_root = std::make_unique<Node>();
    QFile file(m_strPath);
    if (!file.exists())
        return true;
    auto fail = [&](const QString& why) {
        m_root = std::make_unique<Node>();
        if (error)
            *error = QStringLiteral("The class registry %1 cannot be read: %2.").arg(m_strPath, why);
        return false;
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    if (file.size() > platform::kMaxHiveBytes)
        return fail(QStringLiteral("the file is too large"));
    const QByteArray bytes = file.readAll();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &pe);
    if (pe.error != QJsonParseError::NoError)
        return fail(pe.errorString());
    const QJsonObject top = doc.object();
    if (!doc.isObject() || top.value(QLatin1String("format")).toString() != platform::kFormat)
        return fail(QStringLiteral("it is not a class registry file"));
    if (top.value(QLatin1String("version")).toInt() != platform::kVersion)
        return fail(QStringLiteral("its version is not known"));
    QString why;
    if (!platform::FromJson(top.value(QLatin1String("root")).toObject(), *m_root, &why))
        return fail(why);
    return true;
}

bool CRegistryHive::Save(QString* error) const {
    QJsonObject top;
    top.insert(QStringLiteral("format"), platform::kFormat);
    top.insert(QStringLiteral("version"), platform::kVersion);
    top.insert(QStringLiteral("root"), platform::ToJson(*m_root));
    const QByteArray bytes = QJsonDocument(top).toJson(QJsonDocument::Indented);

    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    QSaveFile file(m_strPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The class registry %1 cannot be written: %2.")
                         .arg(m_strPath, file.errorString());
        return false;
    }
    return true;
}

bool CRegistryHive::LockAndLoad(QLockFile& lock, QString* error) {
    QDir().mkpath(QFileInfo(m_strPath).absolutePath());
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000)) {
        if (error)
            *error = QStringLiteral("The class registry %1 is locked by another program.").arg(m_strPath);
        return false;
    }
    return Load(error);
}

CRegistryHive::Node* CRegistryHive::Find(const QString& key) const {
    Node* node = m_root.get();
    for (const QString& part : platform::SplitKey(key)) {
        auto it = node->children.find(platform::Fold(part));
        if (it == node->children.end())
            return nullptr;
        node = it->second.get();
    }
    return node;
}

CRegistryHive::Node* CRegistryHive::Make(const QString& key) {
    Node* node = m_root.get();
    for (const QString& part : platform::SplitKey(key)) {
        auto& slot = node->children[platform::Fold(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
        }
        node = slot.get();
    }
    return node;
}

bool CRegistryHive::KeyExists(const QString& key) const {
    return !platform::SplitKey(key).isEmpty() && Find(key);
}

void CRegistryHive::CreateKey(const QString& key) {
    Make(key);
}

bool CRegistryHive::DeleteKey(const QString& key) {
    QStringList parts = platform::SplitKey(key);
    if (parts.isEmpty())
        return false;
    const QString last = parts.takeLast();
    Node* parent = Find(parts.join(QLatin1Char('\\')));
    return parent && parent->children.erase(platform::Fold(last)) > 0;
}

void CRegistryHive::SetValue(const QString& key, const QString& name, const QVariant& value) {
    Q_ASSERT(value.typeId() == QMetaType::QString || value.typeId() == QMetaType::UInt);
    Make(key)->values[platform::Fold(name)] = {name, value};
}

std::optional<QVariant> CRegistryHive::Value(const QString& key, const QString& name) const {
    const Node* node = Find(key);
    if (!node)
        return std::nullopt;
    auto it = node->values.find(platform::Fold(name));
    if (it == node->values.end())
        return std::nullopt;
    return it->second.second;
}

QString CRegistryHive::StringValue(const QString& key, const QString& name) const {
    const auto v = Value(key, name);
    return v && v->typeId() == QMetaType::QString ? v->toString() : QString();
}

bool CRegistryHive::DeleteValue(const QString& key, const QString& name) {
    Node* node = Find(key);
    return node && node->values.erase(platform::Fold(name)) > 0;
}

QStringList CRegistryHive::SubKeys(const QString& key) const {
    QStringList out;
    if (const Node* node = Find(key))
        for (const auto& [fold, child] : node->children)
            out.append(child->name);
    return out;
}

QStringList CRegistryHive::ValueNames(const QString& key) const {
    QStringList out;
    if (const Node* node = Find(key))
        for (const auto& [fold, nv] : node->values)
            out.append(nv.first);
    return out;
}

QStringList CRegistryHive::AllKeys() const {
    QStringList out;
    platform::Collect(*m_root, QString(), out);
    return out;
}
