#pragma once
// Applies a registration script to the class registry, and takes it back out again.
//
// A script names keys and values in blocks:
//
//     HKCR
//     {
//         Kestrune.QuoteCtl = s 'Kestrune Quote Control'
//         {
//             CurVer = s 'Kestrune.QuoteCtl.1'
//         }
//         NoRemove CLSID
//         {
//             ForceRemove {1138B53D-6B1E-11D1-B954-0000F654E814} = s 'Kestrune Quote Control'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Both'
//                 }
//                 'Programmable'
//             }
//         }
//     }
//
// Words are separated by blanks; a quoted word ('...', with '' for one quote) may hold
// anything. "= s 'text'" gives a key its default value, "val Name = s 'text'" a named
// value; "d" in place of "s" gives a 32-bit number. %NAME% is replaced by the value
// given with AddReplacement, its single quotes doubled, so it belongs inside quotes;
// %% is one percent sign.
//
// Registering creates every key and value, removing a ForceRemove key whole first.
// Unregistering removes a ForceRemove key whole; a NoRemove key only has its subkeys
// handled; any other key loses the values the script names and is removed when
// nothing else is left in it.

#include "registryhive.h"

#include <QHash>
#include <QString>

class CRegistrar {
public:
    void AddReplacement(const QString& name, const QString& value);

    // Both apply the script to hive in memory; a script that cannot be read changes
    // nothing and returns false with the reason.
    bool Register(const QString& script, CRegistryHive& hive, QString* error = nullptr) const;
    bool Unregister(const QString& script, CRegistryHive& hive, QString* error = nullptr) const;

    // Applies the script to the hive file at hivePath under its lock: either the whole
    // script takes effect or the file stays as it was.
    bool UpdateFile(const QString& script, bool doRegister, const QString& hivePath,
                    QString* error = nullptr) const;

    struct Key;

private:
    bool Parse(const QString& script, QList<Key>& roots, QString* error) const;

    QHash<QString, QString> m_replacements;
};
