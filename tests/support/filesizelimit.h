#pragma once
// Writes beyond a byte limit fail as on a full disk while a CFileSizeLimit lives
// (for root too, whom permissions do not stop).

#include <csignal>
#include <sys/resource.h>

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t limit) {
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        m_bSet = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        rlimit low = m_saved;
        low.rlim_cur = limit;
        m_bSet = m_bSet && ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = nullptr;
    bool m_bSet = false;
};
