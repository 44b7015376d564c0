#pragma once
// Splitting a sentence into fields the way the console's string list does with
// "," as delimiter and strict delimiting: every comma ends a field, so two
// commas in a row give an empty field and a comma at the very end a final
// empty one; blanks belong to the field they stand in; an empty text gives no
// field at all. A field that begins with a double quote is read as quoted text
// up to its closing quote (a doubled quote inside stands for one), and what
// follows the closing quote before the next comma starts a field of its own.
// The text ends at its first NUL character, as the list reads it.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SplitStrictCommaText(std::string_view text);
