// The rows of the options screen: where each row's buttons lie, what they
// say and the value each button stores in the system record.
#pragma once

#include <cstdint>

#include "script/ClickTests.h"

inline constexpr int kOptionPages = 2;
inline constexpr int kOptionMaxRows = 8;
inline constexpr int kOptionMaxButtons = 9;
inline constexpr int kOptionButtonHeight = 16;  // for hit-testing

enum class OptionSetting {
  WindowMode,
  TextSpeed,
  TextStyle,
  AutoSpeed,
  SkipUnread,
  AutoAtChoice,
  SkipAtChoice,
  EffectSpeed,
  MusicVolume,
  EffectsVolume,
  VoiceVolume,
  PadType,
};

struct OptionRow {
  const char* label;  // UTF-8
  OptionSetting setting;
  int32_t firstX, count, width, step;
  const char* buttons[kOptionMaxButtons];  // UTF-8
  int32_t values[kOptionMaxButtons];       // what each button stores
};

inline constexpr int kOptionRowCounts[kOptionPages] = {8, 4};

// clang-format off
#define ZONAR_DIGITS "1", "2", "3", "4", "5", "6", "7", "8"
inline constexpr OptionRow kOptionRows[kOptionPages][kOptionMaxRows] = {
    {
        {"ウィンドウモード/フルスクリーンの切り替え", OptionSetting::WindowMode, 376, 2, 128, 160,
         {"ウィンドウモード", "フルスクリーン"}, {1, 0}},
        {"テキスト表示スピード", OptionSetting::TextSpeed, 56, 8, 48, 80, {ZONAR_DIGITS},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"テキストスタイル", OptionSetting::TextStyle, 216, 3, 128, 160,
         {"装飾なし", "ドロップシャドウ", "縁取り"}, {0, 1, 2}},
        {"オートクリックスピード", OptionSetting::AutoSpeed, 56, 8, 48, 80, {ZONAR_DIGITS},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"未読テキストのスキップ", OptionSetting::SkipUnread, 376, 2, 128, 160,
         {"スキップ解除", "未読でもスキップ"}, {0, 1}},
        {"選択肢が来たときのオートクリックの設定", OptionSetting::AutoAtChoice, 376, 2, 128, 160,
         {"解除", "継続"}, {0, 1}},
        {"選択肢が来たときのスキップの設定", OptionSetting::SkipAtChoice, 376, 2, 128, 160,
         {"解除", "継続"}, {0, 1}},
        // Shown from slowest to fastest; stored as 0 normal, 1 fast, 2 none.
        {"エフェクトスピード", OptionSetting::EffectSpeed, 216, 3, 128, 160,
         {"なし", "通常", "高速"}, {2, 0, 1}},
    },
    {
        {"ＢＧＭ音量", OptionSetting::MusicVolume, 56, 9, 40, 71, {"ＯＦＦ", ZONAR_DIGITS},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"ＳＥ音量", OptionSetting::EffectsVolume, 56, 9, 40, 71, {"ＯＦＦ", ZONAR_DIGITS},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"ボイス音量", OptionSetting::VoiceVolume, 56, 9, 40, 71, {"ＯＦＦ", ZONAR_DIGITS},
         {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"ゲームパッドの設定", OptionSetting::PadType, 216, 3, 128, 160,
         {"デジタル", "アナログA", "アナログB"}, {0, 1, 2}},
    },
};
#undef ZONAR_DIGITS
// clang-format on

// The top of row r's buttons; its label lies in the 32 pixels above.
constexpr int32_t OptionRowY(int row) { return 64 * (row + 1); }

constexpr ClickRect OptionButtonRect(const OptionRow& row, int rowIndex, int button) {
  const int32_t x = row.firstX + button * row.step;
  const int32_t y = OptionRowY(rowIndex);
  return {x, y, x + row.width, y + kOptionButtonHeight};
}

// The setting's value in the system record (the window mode as its byte).
int32_t OptionValue(OptionSetting setting);
// Stores `value` in the system record; nothing else is applied.
void StoreOptionValue(OptionSetting setting, int32_t value);
