/*
 * Writes an account document as JSON and reads it back. Both directions walk a record through
 * ForEachStoredField, so field names come from one list, and the overloads of putValue and
 * Reader::value are picked by the member's type. Writing appends straight to a byte array; reading
 * lets Qt parse the text and then checks each value with Reader, which keeps the first error and
 * its place. DocumentFromJson fills a separate user object and moves it into the document only
 * when no error was noted, so a failed read leaves the document as it was.
 */
#include "tvpjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace tools {
namespace {

// ---- writing: by hand, so that fields keep their stored order

void putString(QByteArray& out, const QString& s) {
    out += '"';
    const char16_t* text = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    qsizetype plain = 0; // start of the run of characters written as they are
    const auto flush = [&](qsizetype end) {
        for (qsizetype i = plain; i < end; ++i)
            out += char(text[i]);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i];
        if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\')
            continue;
        // Writes the run before this character and starts the next one after it. For a"b, flush(1)
        // writes a, plain becomes 2, and the last flush writes b.
        flush(i);
        plain = i + 1;
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || QChar::isSurrogate(u)) {
            // Control characters, and surrogates that may stand alone in a wide string.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", unsigned(u));
            out += buf;
        } else if (u < 0x800) {
            // Two bytes of UTF-8 for 0x80 to 0x7FF: 0xE9 gives 0xC3 0xA9.
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            // Three bytes reach to the end of the 16-bit range, and surrogates were escaped above,
            // so no four-byte form is needed. 0x20AC gives 0xE2 0x82 0xAC.
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    flush(n);
    out += '"';
}

void putDouble(QByteArray& out, double d) {
    // JSON has no literal for NaN or the infinities, so they become texts. Any NaN other than the
    // usual quiet one is written with its bits, which keeps its sign and payload.
    if (std::isnan(d)) {
        quint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        if (bits == 0x7FF8000000000000ull)
            out += "\"nan\"";
        else
            out += "\"nan(0x" + QByteArray::number(bits, 16) + ")\"";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "\"-inf\"" : "\"inf\"";
        return;
    }
    // JSON readers take every spelling of minus zero for the integer 0.
    if (d == 0 && std::signbit(d)) {
        out += "\"-0\"";
        return;
    }
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale. The longest such text is far below 64 characters, so the call cannot
    // run out of room.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, r.ptr - buf);
}

void putValue(QByteArray& out, const QString& s) {
    putString(out, s);
}
void putValue(QByteArray& out, double d) {
    putDouble(out, d);
}
void putValue(QByteArray& out, qint32 n) {
    // The longest number, -2147483648, takes 11 characters.
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, r.ptr - buf);
}
// The status goes out beside the number because the number alone does not tell whether the date is
// valid; the reader needs both to build the same object.
void putValue(QByteArray& out, const COleDateTime& dt) {
    out += "{\"status\": ";
    putValue(out, qint32(dt.m_status));
    out += ", \"value\": ";
    putDouble(out, dt.m_dt);
    out += "}";
}

void putRecord(QByteArray& out, const CTickerObj& r, const char* indent) {
    out += indent;
    out += "{";
    bool first = true;
    // Field names are written without escaping, so they must hold no quote, backslash or control
    // character.
    ForEachStoredField([&](const auto& f) {
        out += first ? "\n" : ",\n";
        first = false;
        out += indent;
        out += "  \"";
        out += f.name;
        out += "\": ";
        putValue(out, r.*f.member);
    });
    out += "\n";
    out += indent;
    out += "}";
}

void putList(QByteArray& out, const char* key, const CTickerList& list) {
    out += "  \"";
    out += key;
    out += "\": [";
    bool first = true;
    for (const auto& r : list) {
        out += first ? "\n" : ",\n";
        first = false;
        putRecord(out, *r, "    ");
    }
    // If first is still true the list was empty, and it closes on the same line as [].
    out += first ? "]" : "\n  ]";
}

// ---- reading

class Reader {
public:
    QString error;

    // Keeps only the first error, so a later one cannot replace it. The result is always false, so
    // that callers can write return fail(...).
    bool fail(const QString& where, const QString& what) {
        if (error.isEmpty())
            error = where + QStringLiteral(": ") + what;
        return false;
    }

    // The counterpart of putDouble: takes a JSON number or one of the texts written there. Any
    // other text is an error, even "1.5".
    std::optional<double> number(const QJsonValue& v, const QString& where) {
        if (v.isDouble())
            return v.toDouble();
        if (v.isString()) {
            const QString s = v.toString();
            if (s == QStringLiteral("inf"))
                return std::numeric_limits<double>::infinity();
            if (s == QStringLiteral("-inf"))
                return -std::numeric_limits<double>::infinity();
            if (s == QStringLiteral("-0"))
                return -0.0;
            if (s == QStringLiteral("nan"))
                return std::numeric_limits<double>::quiet_NaN();
            if (s.startsWith(QStringLiteral("nan(0x")) && s.endsWith(QLatin1Char(')'))) {
                bool ok = false;
                // The 7 characters taken off are "nan(0x" and the closing bracket. The bits must
                // really form a NaN, so "nan(0x0)" is refused instead of being read as zero.
                const quint64 bits = s.mid(6, s.size() - 7).toULongLong(&ok, 16);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                if (ok && std::isnan(d))
                    return d;
            }
        }
        fail(where, QStringLiteral("a number was expected"));
        return std::nullopt;
    }

    std::optional<qint32> int32(const QJsonValue& v, const QString& where) {
        // The fallback 0.5 is not whole, so it could not pass for a number either. The range is
        // tested before the cast, because converting a double outside it is undefined; 3.0 is
        // accepted as 3.
        const double d = v.toDouble(0.5);
        if (!v.isDouble() || d != std::trunc(d) || d < -2147483648.0 || d > 2147483647.0) {
            fail(where, QStringLiteral("a whole number was expected"));
            return std::nullopt;
        }
        return qint32(d);
    }

    bool text(const QJsonValue& v, const QString& where, QString* out) {
        if (!v.isString())
            return fail(where, QStringLiteral("a text was expected"));
        *out = v.toString();
        return true;
    }

    bool dateValue(const QJsonValue& v, const QString& where, COleDateTime* out) {
        const QJsonObject o = v.toObject();
        // Two members that include both names leave no room for an unknown third.
        if (!v.isObject() || o.size() != 2 || !o.contains(QStringLiteral("status")) ||
            !o.contains(QStringLiteral("value")))
            return fail(where, QStringLiteral("{\"status\": n, \"value\": x} was expected"));
        const auto status = int32(o.value(QStringLiteral("status")), where + QStringLiteral(".status"));
        const auto value = number(o.value(QStringLiteral("value")), where + QStringLiteral(".value"));
        if (!status || !value)
            return false;
        *out = COleDateTime(*value, COleDateTime::DateTimeStatus(*status));
        return true;
    }

    // On failure these overloads leave *out as it was, so the member keeps its former value.
    bool value(const QJsonValue& v, const QString& where, QString* out) { return text(v, where, out); }
    bool value(const QJsonValue& v, const QString& where, double* out) {
        const auto d = number(v, where);
        if (d)
            *out = *d;
        return bool(d);
    }
    bool value(const QJsonValue& v, const QString& where, qint32* out) {
        const auto i = int32(v, where);
        if (i)
            *out = *i;
        return bool(i);
    }
    bool value(const QJsonValue& v, const QString& where, COleDateTime* out) {
        return dateValue(v, where, out);
    }

    bool record(const QJsonValue& v, const QString& where, CTickerObj* r) {
        if (!v.isObject())
            return fail(where, QStringLiteral("a record object was expected"));
        const QJsonObject o = v.toObject();
        QSet<QString> known;
        bool ok = true;
        // The walk cannot be broken off, so after an error ok merely stops further reading while
        // known goes on filling. A field missing from the JSON keeps the value the new record came
        // with.
        ForEachStoredField([&](const auto& f) {
            const QString name = QLatin1String(f.name);
            known.insert(name);
            if (ok && o.contains(name))
                ok = value(o.value(name), where + QLatin1Char('.') + name, &(r->*f.member));
        });
        if (!ok)
            return false;
        // Runs after the walk because known is complete only then. The error reads like
        // "holdings[2].abc: unknown field".
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!known.contains(it.key()))
                return fail(where + QLatin1Char('.') + it.key(), QStringLiteral("unknown field"));
        }
        return true;
    }

    // A key left out arrives as undefined and leaves the list empty; an explicit null is not
    // undefined and is refused.
    bool list(const QJsonValue& v, const QString& where, CTickerList* out) {
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return fail(where, QStringLiteral("a list of records was expected"));
        const QJsonArray a = v.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            // The record is made before it is read, so a failure leaves a half-filled one in the
            // list; it goes away with the user object that DocumentFromJson drops.
            if (!record(a.at(i), QStringLiteral("%1[%2]").arg(where).arg(i), out->AddNew()))
                return false;
        }
        return true;
    }
};

} // namespace
} // namespace tools

QByteArray DocumentToJson(const CAccountDoc& doc) {
    if (!doc.m_pUserObj)
        return QByteArrayLiteral("{}\n");
    const CUserObj& u = *doc.m_pUserObj;
    QByteArray out;
    // A record takes about 900 bytes.
    out.reserve(qsizetype(256 + (u.m_holdings.GetCount() + qint64(u.m_history.GetCount())) * 960));
    out += "{\n  \"version\": 1,\n  \"reserved\": ";
    tools::putString(out, doc.m_strReserved);
    out += ",\n  \"name\": ";
    tools::putString(out, u.m_strName);
    out += ",\n  \"cash\": ";
    tools::putDouble(out, u.m_dCash);
    out += ",\n";
    tools::putList(out, "holdings", u.m_holdings);
    out += ",\n";
    tools::putList(out, "history", u.m_history);
    out += "\n}\n";
    return out;
}

bool DocumentFromJson(const QByteArray& json, CAccountDoc* doc, bool* empty, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument jd = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error =
            QStringLiteral("not JSON at offset %1: %2").arg(parseError.offset).arg(parseError.errorString());
        return false;
    }
    if (!jd.isObject()) {
        *error = QStringLiteral("a JSON object was expected");
        return false;
    }
    const QJsonObject o = jd.object();
    *empty = o.isEmpty();
    // {} is a success that leaves doc untouched, so the caller has to look at *empty as well as
    // the result. The two failures above return before *empty is set.
    if (*empty)
        return true;

    tools::Reader rd;
    static const QSet<QString> known{QStringLiteral("version"),  QStringLiteral("reserved"),
                                     QStringLiteral("name"),     QStringLiteral("cash"),
                                     QStringLiteral("holdings"), QStringLiteral("history")};
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.contains(it.key()))
            rd.fail(it.key(), QStringLiteral("unknown field"));
    }
    // A missing version is accepted; one that is given has to match.
    if (o.contains(QStringLiteral("version"))) {
        const auto v = rd.number(o.value(QStringLiteral("version")), QStringLiteral("version"));
        if (v && *v != CAccountDoc::kFileVersion)
            rd.fail(QStringLiteral("version"), QStringLiteral("only version 1 is written"));
    }
    auto user = std::make_unique<CUserObj>();
    QString reserved;
    if (o.contains(QStringLiteral("reserved")))
        rd.text(o.value(QStringLiteral("reserved")), QStringLiteral("reserved"), &reserved);
    if (o.contains(QStringLiteral("name")))
        rd.text(o.value(QStringLiteral("name")), QStringLiteral("name"), &user->m_strName);
    if (o.contains(QStringLiteral("cash"))) {
        if (const auto c = rd.number(o.value(QStringLiteral("cash")), QStringLiteral("cash")))
            user->m_dCash = *c;
    }
    // Skipped after an earlier error, since the result would be dropped anyway. No contains() is
    // needed, as list() accepts an undefined value.
    if (rd.error.isEmpty())
        rd.list(o.value(QStringLiteral("holdings")), QStringLiteral("holdings"), &user->m_holdings);
    if (rd.error.isEmpty())
        rd.list(o.value(QStringLiteral("history")), QStringLiteral("history"), &user->m_history);
    if (!rd.error.isEmpty()) {
        *error = rd.error;
        return false;
    }
    doc->m_strReserved = reserved;
    doc->m_pUserObj = std::move(user);
    return true;
}
