#include "tickerlist.h"

int CTickerList::Find(const CTickerObj* record) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == record)
            return int(i);
    }
    return -1;
}

CTickerObj* CTickerList::AddTail(std::unique_ptr<CTickerObj> record) {
    m_items.push_back(std::move(record));
    return m_items.back().get();
}

CTickerObj* CTickerList::AddNew() {
    return AddTail(std::make_unique<CTickerObj>());
}

void CTickerList::RemoveAt(int index) {
    m_items.erase(m_items.begin() + index);
}

bool CTickerList::Remove(const CTickerObj* record) {
    const int i = Find(record);
    if (i < 0)
        return false;
    RemoveAt(i);
    return true;
}

std::unique_ptr<CTickerObj> CTickerList::TakeAt(int index) {
    std::unique_ptr<CTickerObj> r = std::move(m_items.at(size_t(index)));
    m_items.erase(m_items.begin() + index);
    return r;
}
