/*
 * Keeps the column mapping, the number and date forms and the type wordings of an import as JSON
 * text, with a key made from the header. StoreImportProfile writes the text, and
 * ApplyImportProfile checks it against the header at hand. Kinds are stored by name but the date
 * form by its number, so the numbers of CsvDateForm must not change.
 */
#include "importprofile.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString ImportProfileKey(const QStringList& header) {
    // The sign between the titles keeps "a", "bc" apart from "ab", "c". Case and order of the
    // titles count too.
    const QByteArray joined = header.join(QChar(0x1F)).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toHex());
}

QString StoreImportProfile(const CsvImportSettings& s) {
    QJsonObject columns;
    for (int r = 0; r < kImportRoleCount; ++r) {
        QJsonArray list;
        for (int c : s.columns.of[size_t(r)])
            list << c;
        columns.insert(ImportRoleName(ImportRole(r)), list);
    }
    QJsonObject types;
    for (auto it = s.typeMap.begin(); it != s.typeMap.end(); ++it)
        types.insert(it.key(), ImportKindName(it.value()));
    QJsonObject o;
    o.insert(QStringLiteral("columns"), columns);
    o.insert(QStringLiteral("decimalComma"), s.decimalComma);
    o.insert(QStringLiteral("dateForm"), int(s.dateForm));
    o.insert(QStringLiteral("types"), types);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool ApplyImportProfile(const QString& stored, const QStringList& header, CsvImportSettings* s) {
    const QJsonObject o = QJsonDocument::fromJson(stored.toUtf8()).object();
    if (!o.value(QStringLiteral("columns")).isObject())
        return false;
    // Changes go into a copy, so a refused profile leaves the caller's settings as they were.
    CsvImportSettings next = *s;
    const QJsonObject columns = o.value(QStringLiteral("columns")).toObject();
    for (int r = 0; r < kImportRoleCount; ++r) {
        QList<int>& list = next.columns.of[size_t(r)];
        list.clear();
        for (const QJsonValue& v : columns.value(ImportRoleName(ImportRole(r))).toArray()) {
            // A value that is no whole number becomes -1 and refuses the profile, like a column
            // beyond the header.
            const int c = v.toInt(-1);
            if (c < 0 || c >= header.size())
                return false;
            list << c;
        }
        if (list.size() > 1 && !IsSummedRole(ImportRole(r)))
            return false;
    }
    next.decimalComma = o.value(QStringLiteral("decimalComma")).toBool();
    const int form = o.value(QStringLiteral("dateForm")).toInt(-1);
    // Relies on Iso being the lowest and European the highest value of CsvDateForm.
    if (form < int(CsvDateForm::Iso) || form > int(CsvDateForm::European))
        return false;
    next.dateForm = CsvDateForm(form);
    next.typeMap.clear();
    const QJsonObject types = o.value(QStringLiteral("types")).toObject();
    for (auto it = types.begin(); it != types.end(); ++it) {
        const std::optional<ImportKind> k = ImportKindNamed(it.value().toString());
        if (!k)
            return false;
        next.typeMap.insert(it.key(), *k);
    }
    *s = next;
    return true;
}
