#include "backoff.h"

#include <algorithm>

CBackoff::CBackoff(CGateClock clock) : m_clock(std::move(clock)) {}

void CBackoff::Failed() {
    // Requests already under way when the first one failed do not make the wait longer.
    if (Active())
        return;
    m_nDelaySecs = m_nDelaySecs == 0 ? kFirstSecs : std::min(m_nDelaySecs * 2, kMaxSecs);
    m_until = m_clock().addSecs(m_nDelaySecs);
}

void CBackoff::Succeeded() {
    m_nDelaySecs = 0;
    m_until = {};
}

bool CBackoff::Active() const {
    return m_until.isValid() && m_clock() < m_until;
}
