#include "Recipes.h"

void AddTitleRecipes(std::vector<PictureRecipe>*) {}
