#pragma once
// One column of a list's table of columns: its title, the width of the lists'
// original small-font layout, and what its cells usually show at their widest,
// from which its width on a first start is made (columnwidths.h); the lists keep
// the widths the user gives them in their settings.

struct CListColumn {
    const char16_t* title;
    int defaultWidth;
    // The widest texts a cell usually shows, one per line.
    const char16_t* widest = u"";
    // Cells show a date and time in the user's locale.
    bool dateTime = false;
};

// The widest usual texts of the kinds of cell the lists share.
inline constexpr const char16_t* kWidestMoney = u"$ 99999999.99";
inline constexpr const char16_t* kWidestPrice = u"99999999.99";
inline constexpr const char16_t* kWidestChange = u"+9999.99\n-9999.99";
inline constexpr const char16_t* kWidestShares = u"999999\n99999.5";
inline constexpr const char16_t* kWidestTicker = u"MSFT.DE\nBRK.B";
inline constexpr const char16_t* kWidestVolume = u"999,999,999";
