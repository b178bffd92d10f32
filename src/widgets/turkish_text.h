#pragma once

#include <QString>

// Case folding with Turkish rules, for matching typed filters against text:
// "I" folds to dotless "ı" and "İ" to "i", everything else to lower case.
// So "i" matches "i"/"İ" and "ı" matches "ı"/"I".
QString foldTurkish(QStringView text);
