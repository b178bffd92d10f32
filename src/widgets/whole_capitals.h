#pragma once
#include <QMargins>
#include <QProxyStyle>

class QFont;

// Turkish capitals carry marks above (Ö, Ü, İ, Ğ) and below (Ç, Ş) that many fonts draw beyond the
// ascent and descent a line of text is sized by, so a label or a group box title exactly one line
// high cuts them ("Olüm Tarihi"). This style gives every label and group box title the room those
// marks take in the widget's own font, whatever font the desktop gives; windows need do nothing.
class WholeCapitalsStyle : public QProxyStyle {
  public:
    WholeCapitalsStyle();

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
};

namespace whole_capitals {

// The capitals a check measures by.
inline constexpr char16_t kCapitals[] = u"ÖÜİÇŞĞ";

// Pixels the marks of those capitals reach above the font's ascent (top) and below its descent
// (bottom), in the regular and the bold face; zero where they fit.
QMargins overshoot(const QFont& font);

} // namespace whole_capitals
