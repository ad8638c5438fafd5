#pragma once
// An ordered list that owns its records. Each record lives in a heap block of its
// own, so a row's plain pointer stays good while the record is in the list.

#include "tickerobj.h"

#include <memory>
#include <vector>

class CTickerList {
public:
    using Items = std::vector<std::unique_ptr<CTickerObj>>;

    CTickerList() = default;
    CTickerList(const CTickerList&) = delete;
    CTickerList& operator=(const CTickerList&) = delete;

    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    CTickerObj* GetAt(int index) const { return m_items.at(size_t(index)).get(); }
    CTickerObj* GetHead() const { return m_items.empty() ? nullptr : m_items.front().get(); }
    CTickerObj* GetTail() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    // Index of the record, -1 when it is not in the list.
    int Find(const CTickerObj* record) const;

    // Room for count records in all, so that appending them does not move the list.
    void Reserve(qsizetype count) { m_items.reserve(size_t(count)); }
    // Appends and returns the record, now owned by the list.
    CTickerObj* AddTail(std::unique_ptr<CTickerObj> record);
    // Appends a new record with its defaults.
    CTickerObj* AddNew();
    // Destroys the record at index.
    void RemoveAt(int index);
    // Destroys the record when it is in the list; false otherwise.
    bool Remove(const CTickerObj* record);
    // Hands the record at index to the caller.
    std::unique_ptr<CTickerObj> TakeAt(int index);
    void RemoveAll() { m_items.clear(); }
    // Destroys every record for which pred(record) is true, keeping the order.
    template <typename Pred> void RemoveIf(Pred pred) {
        std::erase_if(m_items, [&](const std::unique_ptr<CTickerObj>& r) { return pred(r.get()); });
    }

    // Head to tail: for (const auto& r : list) r->m_strTicker ...
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
};
