#pragma once

#include "gateclock.h"

// After an upstream failure, no upstream request for a while: 5 s, doubling with every further
// failure up to 5 minutes; a good reply ends it.
class CBackoff {
public:
    static constexpr int kFirstSecs = 5;
    static constexpr int kMaxSecs = 300;

    explicit CBackoff(CGateClock clock);

    void Failed();
    void Succeeded();
    bool Active() const;
    int DelaySecs() const { return m_nDelaySecs; } // of the last failure; 0 when all is well
    QDateTime Until() const { return m_until; }

private:
    CGateClock m_clock;
    int m_nDelaySecs = 0;
    QDateTime m_until;
};
