#include "userobj.h"

#include "archive.h"
#include "liststore.h"
#include "numberformat.h"
#include "sharedtexts.h"

#include <QScopeGuard>

namespace records {
namespace {

void loadList(CArchive& ar, CTickerList& list) {
    // The count is checked against the bytes left; records are made one by one.
    const quint32 count = ar.ReadCount(CTickerObj::kMinStoredSize);
    list.Reserve(list.GetCount() + qsizetype(count));
    CSharedTexts tickers;
    ar.SetSharedTexts(&tickers);
    const auto unset = qScopeGuard([&] { ar.SetSharedTexts(nullptr); });
    for (quint32 i = 0; i < count; ++i) {
        auto r = std::make_unique<CTickerObj>();
        r->Serialize(ar);
        list.AddTail(std::move(r));
    }
}

} // namespace
} // namespace records

CUserObj::~CUserObj() {
    m_holdings.RemoveAll();
    m_history.RemoveAll();
}

void CUserObj::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strName << m_dCash;
        StoreTickerList(ar, m_holdings);
        StoreTickerList(ar, m_history);
        return;
    }
    ar >> m_strName >> m_dCash;
    records::loadList(ar, m_holdings);
    records::loadList(ar, m_history);
}

const QString& CUserObj::FormatCash() {
    m_strText = CNumberFormat::Dollars(m_dCash);
    return m_strText;
}
