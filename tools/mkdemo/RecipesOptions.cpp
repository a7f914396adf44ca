#include "Recipes.h"

void AddOptionRecipes(std::vector<PictureRecipe>*) {}
bool PaintOptionCells(Canvas&, Fonts&, SystemSheet, std::string*) { return true; }
