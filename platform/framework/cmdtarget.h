#pragma once
// Command handling: every window, document and the application keep a map
// from command number to a handler and an optional enable handler. The route
// (active view, its document, its child frame, the main frame, the
// application) is walked by the main frame; the first target that knows a
// command answers it.

#include "wintypes.h"

#include <QString>

#include <functional>
#include <map>

// What an enable handler may change on a menu item or tool bar button.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    UINT m_nID;
    bool m_bEnabled = true;
    int m_nCheck = -1; // -1 untouched, 0 clear, 1 checked
    QString m_strText; // empty: untouched
    bool m_bTextSet = false;

    virtual void Enable(bool on = true) { m_bEnabled = on; }
    virtual void SetCheck(int check = 1) { m_nCheck = check; }
    virtual void SetText(const QString& text) {
        m_strText = text;
        m_bTextSet = true;
    }
};

class CCmdTarget {
public:
    using Handler = std::function<void()>;
    using RangeHandler = std::function<void(UINT)>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the command if this target handles it.
    virtual bool OnCommand(UINT id);
    // Answers the enable query if this target knows the command: its enable
    // handler decides, or a target with a handler and no enable handler
    // enables the item.
    virtual bool OnUpdateCommand(CCmdUI& ui);

protected:
    void OnCommandId(UINT id, Handler handler, UpdateHandler update = {});
    void OnCommandRange(UINT first, UINT last, RangeHandler handler, UpdateHandler update = {});
    // An enable handler without a command handler here (the command is handled
    // further along the route).
    void OnUpdateCommandId(UINT id, UpdateHandler update);

private:
    struct Entry {
        UINT last = 0;
        RangeHandler handler;
        UpdateHandler update;
    };
    const Entry* Find(UINT id) const;
    std::map<UINT, Entry> m_map; // keyed by the first id of a range
};
