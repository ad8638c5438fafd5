#pragma once

#include <QList>
#include <QString>

// The resource constants of resources.h, read from the header itself so that a constant added there
// is tested without anyone listing it again.
struct CResourceConstant {
    QString name; // kIconListUp
    QString path; // :/icons/list/up.png
};

QList<CResourceConstant> resourceConstants();
