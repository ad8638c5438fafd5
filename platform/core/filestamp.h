#pragma once
// What tells one state of a file from another: its device and inode (an atomic
// save makes a new one), size and modification time. Documents keep the stamp of
// what they last read or wrote, to notice a change made by another program.

#include <QString>

struct CFileStamp {
    bool m_bValid = false; // false: no such file, or nothing known yet
    quint64 m_nDevice = 0;
    quint64 m_nInode = 0;
    qint64 m_nSize = 0;
    qint64 m_nModifiedNs = 0;

    // The file at path now (symbolic links followed); invalid when there is none.
    static CFileStamp Of(const QString& path);
    // The file open as fd.
    static CFileStamp OfDescriptor(int fd);

    bool SameFile(const CFileStamp& other) const {
        return m_bValid && other.m_bValid && m_nDevice == other.m_nDevice && m_nInode == other.m_nInode;
    }
    bool operator==(const CFileStamp& other) const = default;
};

// True when a and b name one file: by device and inode when both exist (links and
// second paths included), else by their cleaned absolute paths.
bool IsSameFile(const QString& a, const QString& b);
