#include "addresshistory.h"

#include "profile.h"

namespace app {
namespace {
const QString kSection = QString::fromUtf16(Setting::kBrowserViewSection);

QString EntryName(int i) {
    return QStringLiteral("Address%1").arg(i);
}
} // namespace
} // namespace app

void CAddressHistory::Load(const CProfile& profile) {
    m_addresses.clear();
    for (int i = 0; i < kMaxAddresses; ++i) {
        const QString address = profile.GetProfileString(app::kSection, app::EntryName(i));
        if (address.isEmpty())
            break;
        if (IndexOf(address) < 0)
            m_addresses.append(address);
    }
}

void CAddressHistory::Save(CProfile& profile) const {
    for (int i = 0; i < m_addresses.size(); ++i)
        profile.WriteProfileString(app::kSection, app::EntryName(i), m_addresses[i].left(kMaxAddressChars));
}

bool CAddressHistory::Add(const QString& address) {
    if (address.isEmpty() || IndexOf(address) >= 0)
        return false;
    if (m_addresses.size() >= kMaxAddresses)
        m_addresses.removeFirst();
    m_addresses.append(address);
    return true;
}

int CAddressHistory::IndexOf(const QString& address) const {
    for (int i = 0; i < m_addresses.size(); ++i) {
        if (m_addresses[i].compare(address, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
