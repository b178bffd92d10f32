#pragma once

#include <QString>

// Case folding with Turkish rules, the same as the database's UPPER(x COLLATE PXW_TURK): "i" folds
// to "İ", "ı" to "I", the other letters of the WIN1254 code page to their capitals (and "ÿ" to "Y").
// Typed searches folded here match columns folded there; filters fold both sides here.
QString foldTurkish(QStringView text);
// The same for one UTF-16 unit: folding never changes a text's length.
char16_t foldTurkish(char16_t c);

// A code (an identity or ear number) folded so that the letter I matches in Turkish and in plain a–z
// case alike: folded as above, then "İ" as "I". The column side is
// replace(upper(x collate pxw_turk), 'İ', 'I').
QString foldCode(QStringView text);

// A key that orders texts as the Turkish alphabet does, case ignored: c < ç < d, g < ğ < h,
// ı < i < j, o < ö < p, s < ş < t, u < ü < v. Compare keys with operator<.
QString turkishSortKey(QStringView text);
