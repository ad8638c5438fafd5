#include "registrar.h"

#include <QList>

struct CRegistrar::Key {
    enum Flag { Normal, ForceRemove, NoRemove };
    Flag flag = Normal;
    QString name;
    bool hasDefault = false;
    QVariant defaultValue;
    QList<std::pair<QString, QVariant>> values;
    QList<Key> children;
};

namespace platform {
namespace {

struct Token {
    QString text;
    bool quoted = false;
    int line = 0;
    bool Is(QLatin1String word) const { return !quoted && text.compare(word, Qt::CaseInsensitive) == 0; }
};

class Parser {
public:
    explicit Parser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    bool Script(QList<CRegistrar::Key>& roots) {
        while (!AtEnd()) {
            const Token root = Next();
            if (!root.Is(QLatin1String("HKCR")) && !root.Is(QLatin1String("HKEY_CLASSES_ROOT")))
                return Fail(root, QStringLiteral("only HKCR is known here, not \"%1\"").arg(root.text));
            if (!Expect(QLatin1String("{")))
                return false;
            QList<CRegistrar::Key> keys;
            if (!Body(keys, nullptr))
                return false;
            roots.append(keys);
        }
        return true;
    }

    QString m_error;

private:
    bool AtEnd() const { return m_pos >= m_tokens.size(); }
    const Token& Peek() const { return m_tokens[m_pos]; }
    Token Next() { return m_tokens[m_pos++]; }

    bool Fail(const Token& at, const QString& why) {
        m_error = QStringLiteral("line %1: %2").arg(at.line).arg(why);
        return false;
    }
    bool FailAtEnd() {
        m_error = QStringLiteral("the script ends inside a block");
        return false;
    }
    bool Expect(QLatin1String word) {
        if (AtEnd())
            return FailAtEnd();
        const Token t = Next();
        if (!t.Is(word))
            return Fail(t, QStringLiteral("\"%1\" expected, \"%2\" found").arg(word, t.text));
        return true;
    }

    bool Value(QVariant& out) {
        if (AtEnd())
            return FailAtEnd();
        const Token type = Next();
        if (AtEnd())
            return FailAtEnd();
        const Token v = Next();
        if (type.Is(QLatin1String("s"))) {
            if (!v.quoted)
                return Fail(v, QStringLiteral("a text value must be quoted"));
            out = v.text;
            return true;
        }
        if (type.Is(QLatin1String("d"))) {
            bool ok = false;
            const uint n = v.text.toUInt(&ok, 0);
            if (!ok)
                return Fail(v, QStringLiteral("\"%1\" is not a 32-bit number").arg(v.text));
            out = n;
            return true;
        }
        return Fail(type, QStringLiteral("unknown value type \"%1\"").arg(type.text));
    }

    // Reads items up to the closing brace; parent is null at the top of a root.
    bool Body(QList<CRegistrar::Key>& keys, CRegistrar::Key* parent) {
        for (;;) {
            if (AtEnd())
                return FailAtEnd();
            if (Peek().Is(QLatin1String("}"))) {
                Next();
                return true;
            }
            if (Peek().Is(QLatin1String("val"))) {
                const Token at = Next();
                if (!parent)
                    return Fail(at, QStringLiteral("a value needs a key"));
                if (AtEnd())
                    return FailAtEnd();
                const QString name = Next().text;
                QVariant v;
                if (!Expect(QLatin1String("=")) || !Value(v))
                    return false;
                parent->values.append({name, v});
                continue;
            }
            CRegistrar::Key key;
            if (!KeyItem(key))
                return false;
            keys.append(std::move(key));
        }
    }

    bool KeyItem(CRegistrar::Key& key) {
        Token t = Next();
        if (t.Is(QLatin1String("ForceRemove")) || t.Is(QLatin1String("NoRemove"))) {
            key.flag =
                t.Is(QLatin1String("NoRemove")) ? CRegistrar::Key::NoRemove : CRegistrar::Key::ForceRemove;
            if (AtEnd())
                return FailAtEnd();
            t = Next();
        }
        if (!t.quoted &&
            (t.text == QLatin1String("{") || t.text == QLatin1String("}") || t.text == QLatin1String("=")))
            return Fail(t, QStringLiteral("a key name expected, \"%1\" found").arg(t.text));
        if (t.text.isEmpty() || t.text.contains(QLatin1Char('\\')))
            return Fail(t, QStringLiteral("bad key name \"%1\"").arg(t.text));
        key.name = t.text;
        if (!AtEnd() && Peek().Is(QLatin1String("="))) {
            Next();
            if (!Value(key.defaultValue))
                return false;
            key.hasDefault = true;
        }
        if (!AtEnd() && Peek().Is(QLatin1String("{"))) {
            Next();
            return Body(key.children, &key);
        }
        return true;
    }

    QList<Token> m_tokens;
    qsizetype m_pos = 0;
};

bool Tokenize(const QString& text, QList<Token>& out, QString* error) {
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('\n'))
            ++line;
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.line = line;
        if (c == QLatin1Char('\'')) {
            t.quoted = true;
            ++i;
            for (;;) {
                if (i >= n) {
                    if (error)
                        *error = QStringLiteral("line %1: a quoted word is not closed").arg(t.line);
                    return false;
                }
                if (text[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        t.text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (text[i] == QLatin1Char('\n'))
                    ++line;
                t.text += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && !text[i].isSpace() && text[i] != QLatin1Char('\''))
                ++i;
            t.text = text.mid(start, i - start);
        }
        out.append(t);
    }
    return true;
}

void Apply(const CRegistrar::Key& key, const QString& parent, CRegistryHive& hive) {
    const QString path = parent.isEmpty() ? key.name : parent + QLatin1Char('\\') + key.name;
    if (key.flag == CRegistrar::Key::ForceRemove)
        hive.DeleteKey(path);
    hive.CreateKey(path);
    if (key.hasDefault)
        hive.SetValue(path, QString(), key.defaultValue);
    for (const auto& [name, value] : key.values)
        hive.SetValue(path, name, value);
    for (const CRegistrar::Key& child : key.children)
        Apply(child, path, hive);
}

void Remove(const CRegistrar::Key& key, const QString& parent, CRegistryHive& hive) {
    const QString path = parent.isEmpty() ? key.name : parent + QLatin1Char('\\') + key.name;
    if (!hive.KeyExists(path))
        return;
    if (key.flag == CRegistrar::Key::ForceRemove) {
        hive.DeleteKey(path);
        return;
    }
    for (const CRegistrar::Key& child : key.children)
        Remove(child, path, hive);
    if (key.flag == CRegistrar::Key::NoRemove)
        return;
    if (key.hasDefault)
        hive.DeleteValue(path, QString());
    for (const auto& [name, value] : key.values)
        hive.DeleteValue(path, name);
    if (hive.SubKeys(path).isEmpty() && hive.ValueNames(path).isEmpty())
        hive.DeleteKey(path);
}

} // namespace
} // namespace platform

void CRegistrar::AddReplacement(const QString& name, const QString& value) {
    m_replacements.insert(name.toUpper(), value);
}

bool CRegistrar::Parse(const QString& script, QList<Key>& roots, QString* error) const {
    // Replacements first, so a replaced value is read like any other quoted text.
    QString text;
    text.reserve(script.size());
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] != QLatin1Char('%')) {
            text += script[i];
            continue;
        }
        const qsizetype end = script.indexOf(QLatin1Char('%'), i + 1);
        if (end < 0) {
            if (error)
                *error = QStringLiteral("a lone %% in the script");
            return false;
        }
        const QString name = script.mid(i + 1, end - i - 1);
        if (name.isEmpty()) {
            text += QLatin1Char('%');
        } else {
            auto it = m_replacements.constFind(name.toUpper());
            if (it == m_replacements.constEnd()) {
                if (error)
                    *error = QStringLiteral("nothing given for %%1%").arg(name);
                return false;
            }
            QString value = *it;
            text += value.replace(QLatin1Char('\''), QStringLiteral("''"));
        }
        i = end;
    }
    QList<platform::Token> tokens;
    if (!platform::Tokenize(text, tokens, error))
        return false;
    platform::Parser parser(std::move(tokens));
    if (!parser.Script(roots)) {
        if (error)
            *error = parser.m_error;
        return false;
    }
    return true;
}

bool CRegistrar::Register(const QString& script, CRegistryHive& hive, QString* error) const {
    QList<Key> roots;
    if (!Parse(script, roots, error))
        return false;
    for (const Key& key : roots)
        platform::Apply(key, QString(), hive);
    return true;
}

bool CRegistrar::Unregister(const QString& script, CRegistryHive& hive, QString* error) const {
    QList<Key> roots;
    if (!Parse(script, roots, error))
        return false;
    for (const Key& key : roots)
        platform::Remove(key, QString(), hive);
    return true;
}

bool CRegistrar::UpdateFile(const QString& script, bool doRegister, const QString& hivePath,
                            QString* error) const {
    QList<Key> roots;
    if (!Parse(script, roots, error))
        return false;
    CRegistryHive hive(hivePath);
    return hive.Update(
        [&](CRegistryHive& h) {
            for (const Key& key : roots) {
                if (doRegister)
                    platform::Apply(key, QString(), h);
                else
                    platform::Remove(key, QString(), h);
            }
            return true;
        },
        error);
}
