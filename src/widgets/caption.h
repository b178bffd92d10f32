#pragma once

#include <QString>

class QWidget;

// The caption a person reads beside an editor: the text of the label whose buddy it is (or whose
// buddy it is the focus proxy of), without its accelerator mark and its closing colon. Empty when no
// label names it.
QString captionOf(const QWidget* editor);
