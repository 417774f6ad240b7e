#pragma once

// Resource numbers shared by kumbry.rc and the code that loads the resources.

// The program's icon group.
#define IDI_KUMBRY 1

// Puzzle picture N (1 to 8) as its JPEG file: at its own size, and drawn at twice the size for
// dense screens.
#define IDR_PICTURE_1X 100
#define IDR_PICTURE_2X 200
