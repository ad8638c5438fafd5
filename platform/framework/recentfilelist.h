#pragma once
// The recent file list: at most a fixed number of full paths, the newest
// first. Adding a path moves it to the top and drops an older copy; paths are
// compared as the file system compares them (case-sensitively here), so two
// different files never merge. Kept as "Recent File List" / "File1".. in the
// settings store.

#include "settingkeys.h"

#include <QString>
#include <QStringList>

class CProfile;

class CRecentFileList {
public:
    static constexpr const char16_t* kSection = Setting::kRecentFileSection;
    static constexpr const char16_t* kEntryFormat = u"File%1";

    explicit CRecentFileList(int nSize = 10) : m_nSize(nSize) {}

    // Turns path into a full path, puts it first and drops an older copy.
    void Add(const QString& path);
    void Remove(int index);
    void Clear() { m_list.clear(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return int(m_list.size()); }
    const QString& operator[](int index) const { return m_list.at(index); }
    const QStringList& Entries() const { return m_list; }

    // Reads "File1".."File<size>", skipping empty values.
    void ReadList(const CProfile& profile);
    // Replaces the whole section with the entries as "File1" onwards.
    void WriteList(CProfile& profile) const;

    // Menu text for entry index: "&1 name", the path shortened to its file name
    // when an item would get too long.
    QString GetDisplayName(int index) const;
    // Entry index as the menu's item number shownAt (from 0) where the menu leaves entries out.
    QString GetDisplayName(int index, int shownAt) const;

    static QString FullPath(const QString& path);
    static bool SamePath(const QString& a, const QString& b);

private:
    int m_nSize;
    QStringList m_list;
};
