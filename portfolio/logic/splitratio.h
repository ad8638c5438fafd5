#pragma once
// The stock split ratios of the split dialog, in list order: "a for b" turns b
// old shares into a new ones.

#include <QString>

struct SplitRatio {
    int a; // new shares
    int b; // old shares
};

constexpr int kSplitRatioCount = 18;
constexpr int kDefaultSplitRatio = 9; // "2 for 1"

// Ratio index (0 "1 for 10" ... 17 "10 for 1"); an index out of range gives 1 for 1.
SplitRatio GetSplitRatio(int index);
// "3 for 1"
QString SplitRatioText(int index);
// The comment a chosen ratio proposes: "3 for 1 Stock Split".
QString SplitComment(int index);
