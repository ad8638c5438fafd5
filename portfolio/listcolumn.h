#pragma once
// One column of a list's table of columns: its title and the width it has until
// the user moves its edge (the lists keep their widths in their settings).

struct CListColumn {
    const char16_t* title;
    int defaultWidth;
};
