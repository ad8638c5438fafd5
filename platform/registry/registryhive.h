#pragma once
// The class registry of this platform: a tree of keys, each with a default value and
// named values, kept in one file of our own. Key and value names compare without
// regard to case and keep the case they were created with. Paths separate keys by
// backslashes, as in "CLSID\{...}\InprocServer32". Values are strings or 32-bit
// numbers; the empty value name is the key's default value.

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>

class CRegistryHive {
public:
    // The hive of the user: $TAVINEL_CLASSES_HIVE when set, else
    // <GenericDataLocation>/Kestrune Development/classes.json.
    static QString DefaultPath();

    explicit CRegistryHive(const QString& path = DefaultPath());
    ~CRegistryHive();
    CRegistryHive(const CRegistryHive&) = delete;
    CRegistryHive& operator=(const CRegistryHive&) = delete;
    CRegistryHive(CRegistryHive&&) = default;
    CRegistryHive& operator=(CRegistryHive&&) = default;

    const QString& Path() const { return m_strPath; }

    // Reads the file; a missing file is an empty hive. A damaged file leaves the hive
    // empty and returns false with the reason.
    bool Load(QString* error = nullptr);
    // Writes the whole hive atomically: the old file stays whole unless the new one is complete.
    bool Save(QString* error = nullptr) const;

    // Runs edit on the freshly loaded hive while holding the hive's lock file, then
    // saves it when edit returns true; when edit returns false nothing is written and
    // the result is false. Another process editing at the same time waits. Nothing is
    // written when the file cannot be read.
    template <typename Edit> bool Update(Edit edit, QString* error = nullptr);

    bool KeyExists(const QString& key) const;
    // Creates the key and every missing key above it.
    void CreateKey(const QString& key);
    // Removes the key with everything below it; false when it did not exist.
    bool DeleteKey(const QString& key);

    // value is a QString or an unsigned 32-bit number; the key is created as needed.
    void SetValue(const QString& key, const QString& name, const QVariant& value);
    std::optional<QVariant> Value(const QString& key, const QString& name = QString()) const;
    QString StringValue(const QString& key, const QString& name = QString()) const;
    bool DeleteValue(const QString& key, const QString& name);

    QStringList SubKeys(const QString& key) const;
    QStringList ValueNames(const QString& key) const;
    // Every key of the hive as a full path, parents before children.
    QStringList AllKeys() const;

    struct Node;

private:
    bool LockAndLoad(QLockFile& lock, QString* error);

    Node* Find(const QString& key) const;
    Node* Make(const QString& key);

    QString m_strPath;
    std::unique_ptr<Node> m_root;
};

struct CRegistryHive::Node {
    QString name;
    std::map<QString, std::unique_ptr<Node>> children;      // by lower-case name
    std::map<QString, std::pair<QString, QVariant>> values; // lower-case name -> (name, value)
};

template <typename Edit> bool CRegistryHive::Update(Edit edit, QString* error) {
    QLockFile lock(m_strPath + QStringLiteral(".lock"));
    if (!LockAndLoad(lock, error))
        return false;
    if (!edit(*this))
        return false;
    return Save(error);
}
