#include <QApplication>
#include <QFont>
#include <QFontInfo>

#include "system_font.h"

namespace kelvo {

// Windows names a real face ("Segoe UI"), which stays. Wine names the alias "MS Shell Dlg",
// which Qt's font list does not resolve; Qt then takes the first face it lists, which can be a
// TeX math face that draws Latin letters as symbols. The faces below are Windows' own, then
// Wine's, then those that Linux lends Wine.
void UseResolvableSystemFont() {
    QFont font = QApplication::font();
    if (QFontInfo(font).family() == font.family()) return;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Tahoma"),
                      QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans")});
    QApplication::setFont(font);
}

}  // namespace kelvo
