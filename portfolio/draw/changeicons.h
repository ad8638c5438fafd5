#pragma once
// The three 16-pixel change icons of the lists, the program's own pictures:
// 0 a neutral bar, 1 a green up arrow (gain), 2 a red down arrow (loss).

#include "imagelist.h"

CImageList CreateChangeIcons();
