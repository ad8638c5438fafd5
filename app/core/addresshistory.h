#pragma once
// The address box's history: the addresses visited, oldest first, kept under
// "Settings\Browser View" as "Address0" to "Address29" between runs.

#include <QString>
#include <QStringList>

class CProfile;

class CAddressHistory {
public:
    static constexpr int kMaxAddresses = 30;
    static constexpr qsizetype kMaxAddressChars = 511;

    // Reads "Address0" on, up to the first empty or missing value; an address
    // already read (ignoring case) is not taken twice.
    void Load(const CProfile& profile);
    // Writes every address as "Address%d"; values beyond them stay as they are.
    void Save(CProfile& profile) const;

    // A visited address: appended as the last entry unless one equals it
    // (ignoring case). When the history is full the oldest entry makes room,
    // so the addresses kept are always the latest. True when it was appended.
    bool Add(const QString& address);
    int IndexOf(const QString& address) const;

    const QStringList& Addresses() const { return m_addresses; }

private:
    QStringList m_addresses;
};
