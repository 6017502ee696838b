/*
 * Gathers two resource images into one icon, from which Qt picks by size.
 */
#include "app_icon.h"

namespace kelvo {

QIcon ApplicationIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/kelvo/icons/kelvo-demo-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/kelvo/icons/kelvo-demo-32.png"), QSize(32, 32));
    return icon;
}

}  // namespace kelvo
