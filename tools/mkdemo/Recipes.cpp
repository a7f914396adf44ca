#include "Recipes.h"

std::vector<PictureRecipe> AllPictureRecipes() {
  std::vector<PictureRecipe> all;
  AddBackgroundRecipes(&all);
  AddSystemRecipes(&all);
  AddTextboxRecipes(&all);
  return all;
}
