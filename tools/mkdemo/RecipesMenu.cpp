#include "Recipes.h"

bool PaintMenuCells(Canvas&, Fonts&, SystemSheet, std::string*) { return true; }
