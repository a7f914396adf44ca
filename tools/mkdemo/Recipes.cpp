/*
 * Gathers the recipes of all areas into one list by handing the same vector to each area's
 * function in turn, so call order sets list order.
 */
#include "Recipes.h"

std::vector<PictureRecipe> AllPictureRecipes() {
  std::vector<PictureRecipe> all;
  AddBackgroundRecipes(&all);
  AddEndingRecipes(&all);
  AddCharacterRecipes(&all);
  AddSystemRecipes(&all);
  AddTextboxRecipes(&all);
  AddChoiceRecipes(&all);
  AddTitleRecipes(&all);
  AddOptionRecipes(&all);
  AddSaveLoadRecipes(&all);
  AddCaptureSpriteRecipes(&all);
  AddCaptureBossRecipes(&all);
  AddCaptureHudRecipes(&all);
  AddCaptureStageRecipes(&all);
  AddMovieModeRecipes(&all);
  AddSoundModeRecipes(&all);
  AddGalleryRecipes(&all);
  return all;
}
