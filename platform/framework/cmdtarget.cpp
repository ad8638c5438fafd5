#include "cmdtarget.h"

void CCmdTarget::OnCommandId(UINT id, Handler handler, UpdateHandler update) {
    RangeHandler h;
    if (handler)
        h = [handler = std::move(handler)](UINT) { handler(); };
    m_map[id] = Entry{id, std::move(h), std::move(update)};
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, RangeHandler handler, UpdateHandler update) {
    m_map[first] = Entry{last, std::move(handler), std::move(update)};
}

void CCmdTarget::OnUpdateCommandId(UINT id, UpdateHandler update) {
    auto it = m_map.find(id);
    if (it != m_map.end() && it->second.last == id)
        it->second.update = std::move(update);
    else
        m_map[id] = Entry{id, {}, std::move(update)};
}

const CCmdTarget::Entry* CCmdTarget::Find(UINT id) const {
    auto it = m_map.upper_bound(id);
    if (it == m_map.begin())
        return nullptr;
    --it;
    return id <= it->second.last ? &it->second : nullptr;
}

bool CCmdTarget::OnCommand(UINT id) {
    const Entry* e = Find(id);
    if (!e || !e->handler)
        return false;
    // Copy: the handler may close the window that owns this map.
    RangeHandler h = e->handler;
    h(id);
    return true;
}

bool CCmdTarget::OnUpdateCommand(CCmdUI& ui) {
    const Entry* e = Find(ui.m_nID);
    if (!e)
        return false;
    if (e->update)
        e->update(ui);
    else
        ui.Enable(bool(e->handler));
    return true;
}
