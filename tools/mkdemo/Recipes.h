// Every picture the demo draws, as a recipe: where it goes, its size, and
// a function that paints it. Each area of the game keeps its recipes in a
// file of its own (RecipesBackgrounds.cpp, ...) and adds them to the list
// in Recipes.cpp.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"
#include "resources/SheetLayout.h"

// Where a built file goes: one of the four archives, or the game directory.
enum class Target { System, Bg, Chr, Thumb, Loose };

struct PictureRecipe {
  Target target;
  const char* name;  // entry name or loose path, with backslashes: "BG\\demo_sky.png"
  int width, height;
  bool alpha;  // RGBA; otherwise RGB and the canvas starts opaque black
  // Paints the canvas (transparent, or opaque black). False with a reason.
  bool (*draw)(Canvas& canvas, Fonts& fonts, std::string* error);
};

void AddBackgroundRecipes(std::vector<PictureRecipe>* out);
void AddEndingRecipes(std::vector<PictureRecipe>* out);
void AddCharacterRecipes(std::vector<PictureRecipe>* out);
void AddSystemRecipes(std::vector<PictureRecipe>* out);
void AddTextboxRecipes(std::vector<PictureRecipe>* out);
void AddChoiceRecipes(std::vector<PictureRecipe>* out);
void AddTitleRecipes(std::vector<PictureRecipe>* out);
void AddOptionRecipes(std::vector<PictureRecipe>* out);
void AddSaveLoadRecipes(std::vector<PictureRecipe>* out);
void AddMovieModeRecipes(std::vector<PictureRecipe>* out);
void AddSoundModeRecipes(std::vector<PictureRecipe>* out);
// The galleries' backgrounds, placeholder and thumbnails; the thumbnails are
// other recipes' pictures scaled down.
void AddGalleryRecipes(std::vector<PictureRecipe>* out);

// The save, load and gallery screens' texts: the heading with its shadow,
// the hint at the right of its line, and the page buttons' label.
bool DrawScreenTexts(Canvas& canvas, Fonts& fonts, const char* heading, const char* hint,
                     int pageLabelX, int pageLabelY, std::string* error);
// The action game: sprites, bosses, and the head-up display with its words.
void AddCaptureSpriteRecipes(std::vector<PictureRecipe>* out);
void AddCaptureBossRecipes(std::vector<PictureRecipe>* out);
void AddCaptureHudRecipes(std::vector<PictureRecipe>* out);
// The rounds' covers and the scenes beneath, "STAGEDATA\\BG\\<name>.png".
void AddCaptureStageRecipes(std::vector<PictureRecipe>* out);
// The entry names of those scenes: the story shows a cleared round's scene
// as its background, and the story reads backgrounds from bg.pkd.
std::vector<std::string> StageScenePictures();
// The cells each area keeps on the system sheets they share; each paints
// only its own rectangles of `sheet`. False with a reason.
void PaintChoiceCells(Canvas& canvas, SystemSheet sheet);
bool PaintMenuCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error);
bool PaintOptionCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error);
bool PaintSaveLoadCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error);
bool PaintBacklogCells(Canvas& canvas, Fonts& fonts, SystemSheet sheet, std::string* error);

std::vector<PictureRecipe> AllPictureRecipes();
