// Dreyer descriptions: the abbreviated notation of the NGC and IC ("vF, S, R")
// turned into plain English words ("very faint ,  small ,  round ").
#pragma once

#include <cstddef>

// Room the translation needs: it stops growing once it passes 190
// characters, and one more meaning adds at most 38.
constexpr std::size_t kDreyerTranslationSize = 256;

// 1 when a row of the dictionary's first half (the abbreviations from "!" to
// "i") begins rest, else 0. On a match the row's meaning and one blank are
// written at out (NUL-terminated) and the translation cursor advances.
int DreyerWordsA(const char* rest, char* out);
// The same over the second half ("l" to "..."); its "p" is "pretty" only
// before F, B, L, S or R or two places before an i, else "preceding".
int DreyerWordsB(const char* rest, char* out);

// Writes the translation of the NUL-terminated code into out, which holds
// kDreyerTranslationSize bytes. A digit run, a parenthesis and what follows
// an equals sign are copied as they stand; every expanded abbreviation is
// followed by one blank, a comma by a blank.
void TranslateDreyer(const char* code, char* out);
