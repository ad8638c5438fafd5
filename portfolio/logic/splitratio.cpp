#include "splitratio.h"

SplitRatio GetSplitRatio(int index) {
    if (index < 0 || index >= kSplitRatioCount)
        return {1, 1};
    // 0..8: 1 for 10 .. 1 for 2; 9..17: 2 for 1 .. 10 for 1.
    if (index < 9)
        return {1, 10 - index};
    return {index - 7, 1};
}

QString SplitRatioText(int index) {
    const SplitRatio r = GetSplitRatio(index);
    return QString::number(r.a) + QLatin1String(" for ") + QString::number(r.b);
}

QString SplitComment(int index) {
    return SplitRatioText(index) + QLatin1String(" Stock Split");
}
